// The game's actor passes, its hand scanner's update and queries, its menu
// sound player, its deposit code and its location levels, each running the
// code sites the plugin changes the way a processor would.

#include "WorldFeatures.h"

#include "Events.h"
#include "Game.h"
#include "Handscanner.h"
#include "InstallSites.h"
#include "World.h"

#include "RE/BSFixedString.h"
#include "RE/NiPointer.h"
#include "RE/BSTEvent.h"

#include <cstring>
#include <map>
#include <set>

namespace {

namespace gs = game::sites;

// HighProcessUpdate reads this as a bool and the next as a float on each call, so each recorded
// update keeps the values in force at that moment.
constexpr std::uint64_t kFlag865892 = 865892;
constexpr std::uint64_t kValue865901 = 865901;
constexpr std::uint64_t kCrowdManagerId = 878341;
constexpr std::uint64_t kPlanetContentManagerId = 878432;
constexpr std::uint64_t kScannerObjectId = 889586;
constexpr std::uint64_t kLocationLoadedSource = 107090;

// Only the handle is filled in. The padding sets the stride to 128 bytes, so entry 2 starts at
// 0x100.
struct CrowdEntry {
    std::uint32_t handle;
    std::uint8_t pad04[0x7C];
};
static_assert(sizeof(CrowdEntry) == 128);
// The padding puts count at 0x58 and entries at 0x60. The asserts guard these offsets, which code
// reading the object by address depends on.
struct CrowdManager {
    std::uint8_t pad00[0x58];
    std::uint32_t count;
    std::uint32_t pad5C;
    CrowdEntry* entries;
};
static_assert(offsetof(CrowdManager, count) == 0x58 && offsetof(CrowdManager, entries) == 0x60);

// Only planetKey is used. The padding around it makes the whole object 0x100 bytes: 0x70, then 4,
// then 0x8C.
struct PlanetContentManager {
    std::uint8_t pad00[0x70];
    std::uint32_t planetKey; // 0x70
    std::uint8_t pad74[0x8C];
};
static_assert(offsetof(PlanetContentManager, planetKey) == 0x70);

struct SoundName {
    std::uint64_t id;
    const char* text;
};
// Each text gets an object under its ID, filled by SetUp. KnownSound compares with that memory,
// not with this table.
constexpr SoundName kSoundNames[] = {
    {414032, "UIMenuMonocleScannerResource3Rare"},
    {414031, "UIMenuMonocleScannerResource2Uncommon"},
    {414030, "UIMenuMonocleScannerResource1Common"},
    {414026, "UIMenuMonocleScannerResource5Unique"},
    {414025, "UIMenuMonocleScannerResource4Exotic"},
    {414023, "UIMenuMonocleScannerPlant"},
    {414021, "UIMenuMonocleScannerAnimal"},
    {414028, "UIMenuMonocleScannerNPC"},
    {414018, "UIMenuMonocleScannerMapMarker"},
    {414024, "UIMenuMonocleScannerEnvironmentalFeature"},
    {415292, "UIMenuMonocleScannerZoomIn"},
    {415293, "UIMenuMonocleScannerZoomOut"},
    {415296, "UIMenuMonocleOpen"},
};
// Sounds whose names the game keeps elsewhere.
constexpr const char* kOtherSounds[] = {"UIMenuMonocleClose", "UIMenuInventoryOpen", "UIMenuGeneralOK"};

// What the game functions below read and leave behind, shared with the Run, Set and query
// functions at the end. The crowd and planet pointers are null until SetUp has run at boot.
struct State {
    CrowdManager* crowd = nullptr;
    PlanetContentManager* planet = nullptr;
    std::vector<RE::TESObjectREFR*> nearPlayerRan;
    std::vector<game::ai::HighProcessUpdate> updates;
    std::vector<RE::TESObjectREFR*> scannables;
    RE::TESObjectREFR* aimedAt = nullptr;
    // Grows until ClearHighlights. RunScannerUpdate does not empty it but returns only what its
    // own run added.
    std::vector<std::pair<RE::TESObjectREFR*, int>> highlights;
    // Holds only the answers chosen through SetGameScannable; a reference that is not in it counts
    // as scannable.
    std::map<const RE::TESObjectREFR*, bool> scannable;
    std::vector<std::string> played;
    std::set<const RE::TESObjectWEAP*> cutters;
    std::vector<RE::Actor*> lowerProcessActors;
};

State& S() {
    static State state;
    return state;
}

// Turns the handles in the process lists into actors, in list order. Missing lists or a null
// handle array give an empty result.
std::vector<RE::Actor*> HighActors() {
    std::vector<RE::Actor*> actors;
    // Same layout as the head of the process lists: the count at 0x58 and the handle array at
    // 0x60.
    struct Lists {
        std::uint8_t pad00[0x58];
        std::uint32_t count;
        std::uint32_t pad5C;
        std::uint32_t* handles;
    };
    const auto* lists = static_cast<const Lists*>(game::world::ProcessLists());
    if (lists == nullptr || lists->handles == nullptr) {
        return actors;
    }
    using Lookup = void (*)(const std::uint32_t*, void*);
    for (std::uint32_t i = 0; i < lists->count; ++i) {
        RE::TESObjectREFR* ref = nullptr;
        // The lookup writes its result through the second argument. A handle that resolves to
        // nothing leaves ref null and is skipped.
        reinterpret_cast<Lookup>(game::Address(72986))(&lists->handles[i], &ref);
        if (ref != nullptr) {
            using Release = void (*)(RE::TESObjectREFR*);
            // The reference is released at once, so the pointers in the returned list hold no
            // count of their own.
            reinterpret_cast<Release>(game::Address(RE::kReferenceReleaseId))(ref);
            actors.push_back(static_cast<RE::Actor*>(ref));
        }
    }
    return actors;
}

// ---- actors ----

void NearPlayerWork(std::uint64_t context, RE::TESObjectREFR* ref) {
    game::Record(gs::kActorHighProcessNearPlayer, {context, game::Arg(ref)});
    std::lock_guard lock(game::WorldMutex());
    // RunNearPlayerPass returns this list, so an actor missing from it was kept from this function
    // by whatever ran at the call site.
    S().nearPlayerRan.push_back(ref);
}

void NearPlayerPass1(std::uint64_t context) {
    game::Record(game::ai::kNearPlayerPass1Id, {context});
    for (auto* actor : HighActors()) {
        // The call goes through the site 0x116 bytes into the pass, so a target patched in there
        // runs in place of the game's own.
        game::CallSite<void>(game::ai::kNearPlayerPass1Id, 0x116, context, static_cast<RE::TESObjectREFR*>(actor));
    }
}

void NearPlayerPass2(std::uint64_t context) {
    game::Record(game::ai::kNearPlayerPass2Id, {context});
    for (auto* actor : HighActors()) {
        // The same work as in the first pass but from a site of its own, so patching one pass
        // leaves the other as it was.
        game::CallSite<void>(game::ai::kNearPlayerPass2Id, 0x120, context, static_cast<RE::TESObjectREFR*>(actor));
    }
}

std::uint8_t HighProcessUpdate(RE::Actor* actor) {
    game::Record(gs::kActorHighProcessUpdate, {game::Arg(actor)});
    std::lock_guard lock(game::WorldMutex());
    // Copies the flag and the float at the moment of the call, so a change made around the site
    // for one actor shows in that actor's entry.
    S().updates.push_back({actor, *game::At<bool>(kFlag865892), *game::At<float>(kValue865901)});
    return 1;
}

void HighProcessUpdateLoop() {
    game::Record(game::ai::kHighProcessUpdateLoopId);
    for (auto* actor : HighActors()) {
        // The returned byte is dropped, so what a replacement answers has no effect on the loop.
        game::CallSite<std::uint8_t>(game::ai::kHighProcessUpdateLoopId, 0x41, actor);
    }
}

// The game's dead test at the loop's site: the actor's own slot.
bool GameIsDead(RE::Actor* actor, bool flag) {
    game::Record(gs::kIsDead, {game::Arg(actor), game::Arg(flag)});
    using Fn = bool (*)(RE::Actor*, bool);
    // Goes through the actor's own table, so an actor with a different function in that slot gets
    // its own answer.
    return reinterpret_cast<Fn>(actor->vtable[RE::Actor::kIsDeadSlot])(actor, flag);
}

std::uint64_t AIUpdateLoop(std::vector<RE::Actor*>* updated) {
    game::Record(game::ai::kAIUpdateLoopId);
    // The high actors first, then those of the lower process levels.
    auto actors = HighActors();
    {
        std::lock_guard lock(game::WorldMutex());
        // Copied under the lock, which is then let go, so the calls in the loop below run without
        // it.
        actors.insert(actors.end(), S().lowerProcessActors.begin(), S().lowerProcessActors.end());
    }
    for (auto* actor : actors) {
        // An actor that the test calls dead is left out. With three actors and one of them dead,
        // updated gains two.
        if (!game::SixByteCallSite<bool>(game::ai::kAIUpdateLoopId, 0x3B3, actor, false)) {
            updated->push_back(actor);
        }
    }
    // The size of the caller's whole vector. It equals the number updated in this run only if the
    // vector came in empty, as from RunAIUpdate.
    return updated->size();
}

void SetUp() {
    // Each manager is kept in S() and also published under its ID, so later changes through S()
    // are seen by code that finds the object by address.
    S().crowd = game::New<CrowdManager>();
    *game::At<CrowdManager*>(kCrowdManagerId) = S().crowd;
    S().planet = game::New<PlanetContentManager>();
    *game::At<PlanetContentManager*>(kPlanetContentManagerId) = S().planet;
    for (const auto& sound : kSoundNames) {
        // The terminator is copied too and fills the object exactly: "UIMenuMonocleOpen" is 17
        // characters in 18 bytes.
        std::memcpy(game::At<char>(sound.id), sound.text, std::strlen(sound.text) + 1);
    }
}

// ---- the hand scanner ----

void StartHighlight(std::uint64_t scanner, RE::TESObjectREFR* ref, char scanned) {
    game::Record(gs::kStartMonocleMenuObjectHighlight, {scanner, game::Arg(ref), static_cast<std::uint64_t>(scanned)});
    std::lock_guard lock(game::WorldMutex());
    // Kept in call order with duplicates, so a reference highlighted twice appears twice.
    S().highlights.emplace_back(ref, scanned);
}

void HighlightStart(std::uint64_t scanner, RE::TESObjectREFR* ref, char scanned) {
    game::Record(game::scanning::kHighlightStartId, {scanner, game::Arg(ref)});
    // Passes its arguments on through the site. StartHighlight adds to the list, so a replacement
    // that does not call it leaves no highlight.
    game::CallSite<void>(game::scanning::kHighlightStartId, 0x3F2, scanner, ref, scanned);
}

// The game's highlight of every scannable object in reach, at once.
void HighlightAll(std::uint64_t scanner) {
    game::Record(gs::kHighlightAllScannableObjects, {scanner});
    std::vector<RE::TESObjectREFR*> refs;
    {
        std::lock_guard lock(game::WorldMutex());
        // Copied so the mutex is free during the calls below, since StartHighlight takes it again.
        refs = S().scannables;
    }
    using Fn = void (*)(std::uint64_t, RE::TESObjectREFR*, char);
    for (auto* ref : refs) {
        // Goes through the address of the highlight start, so the site inside that function runs
        // for each object. Scanned is passed as 0.
        reinterpret_cast<Fn>(game::Address(game::scanning::kHighlightStartId))(scanner, ref, 0);
    }
}

void AllowsScanning(std::uint64_t scanner) {
    // Leaves a call record and changes nothing else, so the record is the only sign that it ran.
    game::Record(gs::kHighlightsAndAllowsScanningObject, {scanner});
}

void HighlightPass(std::uint64_t scanner) {
    game::Record(game::scanning::kHighlightPassId, {scanner});
    // The pass does nothing of its own beyond this site, so what gets highlighted depends on the
    // site's target.
    game::CallSite<void>(game::scanning::kHighlightPassId, 0x15, scanner);
}

void ScannerUpdate(std::uint64_t scanner) {
    game::Record(game::scanning::kScannerUpdateId, {scanner});
    // This site comes before the highlight pass, so anything set up here is in place when
    // highlighting starts.
    game::CallSite<void>(game::scanning::kScannerUpdateId, 0x29, scanner);
    using Fn = void (*)(std::uint64_t);
    // Called by address, not by its C++ name, so whatever stands at that address is what runs.
    reinterpret_cast<Fn>(game::Address(game::scanning::kHighlightPassId))(scanner);
    // The object under the scanner's crosshair is highlighted on its own.
    RE::TESObjectREFR* aimed = nullptr;
    {
        std::lock_guard lock(game::WorldMutex());
        aimed = S().aimedAt;
    }
    // Runs after the pass, so the aimed object comes last in the highlights. If the pass
    // highlighted it as well, it is there twice.
    if (aimed != nullptr) {
        using Start = void (*)(std::uint64_t, RE::TESObjectREFR*, char);
        reinterpret_cast<Start>(game::Address(game::scanning::kHighlightStartId))(scanner, aimed, 0);
    }
}

bool GameIsScannable(RE::TESObjectREFR* ref) {
    game::Record(gs::kIsScannable, {game::Arg(ref)});
    std::lock_guard lock(game::WorldMutex());
    const auto it = S().scannable.find(ref);
    // A reference without a chosen answer is scannable; only one set to false is turned down.
    return it == S().scannable.end() || it->second;
}

bool IsScannableQuery(RE::TESObjectREFR* ref) {
    game::Record(game::scanning::kIsScannableId, {game::Arg(ref)});
    // The answer is that of the site, so a replacement there can overrule GameIsScannable.
    return game::CallSite<bool>(game::scanning::kIsScannableId, 0xE5, ref);
}

void SetScannedNative(void* vm, std::uint32_t stackId, RE::TESObjectREFR* ref, bool scanned) {
    game::Record(game::scanning::kSetScannedNativeId, {game::Arg(vm), stackId, game::Arg(ref), game::Arg(scanned)});
    // A call with a null reference is still recorded but marks nothing.
    if (ref != nullptr) {
        game::scanner::SetScanned(ref, scanned);
    }
}

// ---- sounds ----

bool GameIsEmptyName(RE::BSFixedString* name) {
    game::Record(gs::kIsEmptyBSFixedString, {game::Arg(name)});
    // A null pointer counts as an empty name, so the string is only read when there is one.
    return name == nullptr || name->empty();
}

bool KnownSound(const std::string& name) {
    for (const auto& sound : kSoundNames) {
        // Reads the text from the object's memory, so it is right only once SetUp has filled it.
        if (name == game::At<const char>(sound.id)) {
            return true;
        }
    }
    // These names have no object of their own here and are compared with the table directly.
    for (const char* other : kOtherSounds) {
        if (name == other) {
            return true;
        }
    }
    return false;
}

void PlayMenuSoundImpl(const char* text) {
    game::Record(game::sounds::kPlayMenuSoundId, {game::Arg(text)});
    // The game's own fixed string, made without the kit.
    alignas(RE::BSFixedString) unsigned char storage[sizeof(RE::BSFixedString)] = {};
    // The zeroed bytes are used in place as the string, so neither its constructor nor its
    // destructor runs.
    auto* name = reinterpret_cast<RE::BSFixedString*>(storage);
    game::world::SetFixedString(*name, text);
    // True ends the call with nothing played. The game's own check says so for an empty name; a
    // replacement can say so to silence a sound.
    if (game::CallSite<bool>(game::sounds::kPlayMenuSoundId, 0x32, name)) {
        return;
    }
    // Read after the check, so a replacement that swaps the name through the pointer changes which
    // sound is played.
    const std::string played = name->c_str();
    // A name the game does not know is dropped without an error and does not reach Played().
    if (KnownSound(played)) {
        std::lock_guard lock(game::WorldMutex());
        S().played.push_back(played);
    }
}

// ---- deposits ----

bool GameCanBreakUpDeposit(RE::TESFlora* deposit, RE::TESObjectWEAP** weapon) {
    game::Record(gs::kCanBreakUpDeposit, {game::Arg(deposit), game::Arg(weapon)});
    std::lock_guard lock(game::WorldMutex());
    // The weapon comes as a pointer to a pointer, and its address alone decides. The deposit is
    // recorded but plays no part in the answer.
    return weapon != nullptr && S().cutters.count(*weapon) != 0;
}

// xor r13d, r13d; test al, al; jz: a hit of a weapon that is not a cutter
// leaves the deposit; the patched cmp bl, bl; jnz never leaves it.
bool BreakUpDeposit(RE::TESFlora* deposit, RE::TESObjectWEAP* weapon) {
    game::Record(game::deposits::kBreakUpDepositId, {game::Arg(deposit), game::Arg(weapon)});
    // The 11 bytes are three of xor, two of test and six of the near jz, whose opcode 0F 84
    // therefore sits at 5 and 6.
    const auto* p = game::Fetch(game::deposits::kBreakUpDepositId, 0xB9C, 11);
    // Other bytes at these places count as the patched form, in which a weapon that is not a
    // cutter goes on to the second site.
    const bool leavesNonCutters = p[0] == 0x45 && p[1] == 0x33 && p[5] == 0x0F && p[6] == 0x84;
    bool cutter = false;
    {
        std::lock_guard lock(game::WorldMutex());
        cutter = S().cutters.count(weapon) != 0;
    }
    if (leavesNonCutters && !cutter) {
        // Returns before the second site, so such a hit leaves no record of kCanBreakUpDeposit.
        return false;
    }
    // The site takes the address of the weapon pointer, so the pointer needs a variable of its
    // own.
    RE::TESObjectWEAP* held = weapon;
    // With the first check patched out, GameCanBreakUpDeposit still refuses a weapon that is not a
    // cutter. This site therefore has to answer differently as well before such a hit can succeed.
    return game::CallSite<bool>(game::deposits::kBreakUpDepositId, 0xBC5, deposit, &held);
}

// ---- locations ----

// The game's own calculation keeps a level once set and starts at the lower bound.
void GameCalculateLocationLevel(std::uint64_t location) {
    game::Record(gs::kCalculateLocationLevel, {location});
    auto* loc = reinterpret_cast<RE::BGSLocation*>(location);
    // Level 0 means not yet set: with bounds 10 to 40, a level of 0 becomes 10, while 25 stays 25.
    // The upper bound is not used.
    if (loc != nullptr && loc->locationLevel == 0) {
        loc->locationLevel = loc->minLevel;
    }
}

void LocationLoadedCalc(RE::BGSLocation* location) {
    game::Record(game::locations::kLocationLoadedCalcId, {game::Arg(location)});
    // The location travels as a plain integer, the form in which GameCalculateLocationLevel takes
    // it.
    game::CallSite<void>(game::locations::kLocationLoadedCalcId, 0x1C2, reinterpret_cast<std::uint64_t>(location));
}

void LocationCalc(RE::BGSLocation* location) {
    game::Record(game::locations::kLocationCalcId, {game::Arg(location)});
    // The second way to the calculation, with a site of its own, so each path has to be patched by
    // itself.
    game::CallSite<void>(game::locations::kLocationCalcId, 0x21D, reinterpret_cast<std::uint64_t>(location));
}

} // namespace

namespace game::ai {

std::vector<RE::TESObjectREFR*> RunNearPlayerPass(int pass) {
    {
        std::lock_guard lock(WorldMutex());
        // Cleared in a scope of its own, so the lock is free again while the pass runs and
        // NearPlayerWork takes it.
        S().nearPlayerRan.clear();
    }
    using Fn = void (*)(std::uint64_t);
    // A pass number other than 1 runs the second pass. The context is only handed through to the
    // calls and their records.
    reinterpret_cast<Fn>(Address(pass == 1 ? kNearPlayerPass1Id : kNearPlayerPass2Id))(0x1234);
    std::lock_guard lock(WorldMutex());
    return S().nearPlayerRan;
}

std::vector<HighProcessUpdate> RunHighProcessUpdates() {
    {
        std::lock_guard lock(WorldMutex());
        // Dropping the earlier updates makes the result hold this run alone.
        S().updates.clear();
    }
    using Fn = void (*)();
    reinterpret_cast<Fn>(Address(kHighProcessUpdateLoopId))();
    std::lock_guard lock(WorldMutex());
    return S().updates;
}

std::vector<RE::Actor*> RunAIUpdate() {
    std::vector<RE::Actor*> updated;
    using Fn = std::uint64_t (*)(std::vector<RE::Actor*>*);
    // The loop fills the local vector through the pointer; its returned count is not needed.
    reinterpret_cast<Fn>(Address(kAIUpdateLoopId))(&updated);
    return updated;
}

void SetLowerProcessActors(const std::vector<RE::Actor*>& actors) {
    std::lock_guard lock(WorldMutex());
    // Replaces the earlier list. AIUpdateLoop puts these actors after the high ones.
    S().lowerProcessActors = actors;
}

void SetCrowdActors(const std::vector<std::uint32_t>& handles) {
    std::vector<CrowdEntry> entries(handles.size());
    for (std::size_t i = 0; i < handles.size(); ++i) {
        entries[i] = {};
        entries[i].handle = handles[i];
    }
    std::lock_guard lock(WorldMutex());
    // The entries are copied to the arena because the manager keeps the pointer after the local
    // vector is gone.
    S().crowd->entries = world::ArenaArray(entries);
    // Must match the array just stored. An empty list gives 0, so a reader that goes by the count
    // sees no entries.
    S().crowd->count = static_cast<std::uint32_t>(handles.size());
}

} // namespace game::ai

namespace game::scanning {

void SetScannables(const std::vector<RE::TESObjectREFR*> refs) {
    std::lock_guard lock(WorldMutex());
    // Replaces the list that HighlightAll goes through; later runs use it until it is set again.
    S().scannables = refs;
}

std::vector<RE::TESObjectREFR*> RunScannerUpdate() {
    std::size_t before = 0;
    {
        std::lock_guard lock(WorldMutex());
        // Marks where this run starts: with 5 highlights before and 3 added, the loop below
        // returns entries 5 to 7, and Highlights() still gives all 8.
        before = S().highlights.size();
    }
    using Fn = void (*)(std::uint64_t);
    // The update gets the address of the scanner object itself, which then reaches each site as
    // the scanner argument.
    reinterpret_cast<Fn>(Address(kScannerUpdateId))(Address(kScannerObjectId));
    std::vector<RE::TESObjectREFR*> refs;
    std::lock_guard lock(WorldMutex());
    for (std::size_t i = before; i < S().highlights.size(); ++i) {
        refs.push_back(S().highlights[i].first);
    }
    return refs;
}

void SetAimedAt(RE::TESObjectREFR* ref) {
    std::lock_guard lock(WorldMutex());
    // Stays set over later updates. Null means nothing is under the crosshair.
    S().aimedAt = ref;
}

std::vector<std::pair<RE::TESObjectREFR*, int>> Highlights() {
    std::lock_guard lock(WorldMutex());
    return S().highlights;
}

void ClearHighlights() {
    std::lock_guard lock(WorldMutex());
    S().highlights.clear();
}

bool AskIsScannable(RE::TESObjectREFR* ref) {
    using Fn = bool (*)(RE::TESObjectREFR*);
    // Enters by address, so the query's own site is run just as for a call from the game.
    return reinterpret_cast<Fn>(Address(kIsScannableId))(ref);
}

void SetGameScannable(const RE::TESObjectREFR* ref, bool scannable) {
    std::lock_guard lock(WorldMutex());
    S().scannable[ref] = scannable;
}

void SetPlanetKey(std::uint32_t key) {
    // Writes into the object that SetUp published, so the game must have booted first.
    S().planet->planetKey = key;
}

} // namespace game::scanning

namespace game::sounds {

void PlayMenuSound(const std::string& name) {
    using Fn = void (*)(const char*);
    // Enters by address, so the name check at the site is run before anything is added to
    // Played().
    reinterpret_cast<Fn>(Address(kPlayMenuSoundId))(name.c_str());
}

std::vector<std::string> Played() {
    std::lock_guard lock(WorldMutex());
    return S().played;
}

void ClearPlayed() {
    std::lock_guard lock(WorldMutex());
    S().played.clear();
}

} // namespace game::sounds

namespace game::deposits {

bool Hit(RE::TESFlora* deposit, RE::TESObjectWEAP* weapon) {
    using Fn = bool (*)(RE::TESFlora*, RE::TESObjectWEAP*);
    // True when the site's check allowed the hit; false may come from either of the two checks.
    return reinterpret_cast<Fn>(Address(kBreakUpDepositId))(deposit, weapon);
}

void SetCutter(const RE::TESObjectWEAP* weapon) {
    std::lock_guard lock(WorldMutex());
    // Adds to the set that both deposit checks consult. Adding the same weapon again changes
    // nothing.
    S().cutters.insert(weapon);
}

} // namespace game::deposits

namespace game::locations {

// Outside an unnamed namespace, so its sinks' ProcessEvent is not devirtualised away.
struct LocationLoadedEvent {
    RE::BGSLocation* location;
};

// A level of 0 leaves the location unset, so its next calculation starts from minLevel.
RE::BGSLocation* CreateLocation(std::uint32_t formID, std::uint8_t minLevel, std::uint8_t maxLevel,
                                std::uint16_t level) {
    auto* location = world::CreateForm<RE::BGSLocation>(formID, 0x1B);
    location->minLevel = minLevel;
    location->maxLevel = maxLevel;
    location->locationLevel = level;
    return location;
}

void Load(RE::BGSLocation* location) {
    // Sent before the calculation, so a level that a sink sets here is kept: the game's own
    // calculation only fills in a level of 0.
    events::Send(static_cast<RE::BSTEventSource<LocationLoadedEvent>*>(events::Source(kLocationLoadedSource)),
                 LocationLoadedEvent{location});
    using Fn = void (*)(RE::BGSLocation*);
    reinterpret_cast<Fn>(Address(kLocationLoadedCalcId))(location);
}

void Recalculate(RE::BGSLocation* location) {
    using Fn = void (*)(RE::BGSLocation*);
    // Runs the other calculation path and sends no location loaded event.
    reinterpret_cast<Fn>(Address(kLocationCalcId))(location);
}

} // namespace game::locations

GAME_AREA(WorldFeatures) {
    using namespace game;
    DefineFunction(sites::kActorHighProcessNearPlayer, &NearPlayerWork);
    DefineFunction(ai::kNearPlayerPass1Id, &NearPlayerPass1);
    DefineFunction(ai::kNearPlayerPass2Id, &NearPlayerPass2);
    DefineFunction(sites::kActorHighProcessUpdate, &HighProcessUpdate);
    DefineFunction(ai::kHighProcessUpdateLoopId, &HighProcessUpdateLoop);
    DefineFunction(sites::kIsDead, &GameIsDead);
    DefineFunction(ai::kAIUpdateLoopId, &AIUpdateLoop);
    DefineFunction(sites::kStartMonocleMenuObjectHighlight, &StartHighlight);
    DefineFunction(scanning::kHighlightStartId, &HighlightStart);
    DefineFunction(sites::kHighlightAllScannableObjects, &HighlightAll);
    DefineFunction(sites::kHighlightsAndAllowsScanningObject, &AllowsScanning);
    DefineFunction(scanning::kHighlightPassId, &HighlightPass);
    DefineFunction(scanning::kScannerUpdateId, &ScannerUpdate);
    DefineFunction(sites::kIsScannable, &GameIsScannable);
    DefineFunction(scanning::kIsScannableId, &IsScannableQuery);
    DefineFunction(scanning::kSetScannedNativeId, &SetScannedNative);
    DefineRecorder(scanning::kLinkedWorkshopId);
    DefineFunction(sites::kIsEmptyBSFixedString, &GameIsEmptyName);
    DefineFunction(sounds::kPlayMenuSoundId, &PlayMenuSoundImpl);
    for (const auto& sound : kSoundNames) {
        // Reserves room for the text and its terminator only; SetUp copies the text in at boot.
        DefineObject(sound.id, std::strlen(sound.text) + 1, Section::RData);
    }
    DefineFunction(sites::kCanBreakUpDeposit, &GameCanBreakUpDeposit);
    DefineFunction(deposits::kBreakUpDepositId, &BreakUpDeposit);
    DefineFunction(sites::kCalculateLocationLevel, &GameCalculateLocationLevel);
    DefineFunction(locations::kLocationLoadedCalcId, &LocationLoadedCalc);
    DefineFunction(locations::kLocationCalcId, &LocationCalc);
    DefineRecorder(locations::kLevelChangedId);
    // Left until boot because SetUp writes into objects that have to be defined first.
    OnBoot(&SetUp);
}
