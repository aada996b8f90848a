// The game's load menu, its pre-load checks and confirmation box, and the load.

#include "SaveLoad.h"

#include "Events.h"
#include "Game.h"
#include "InstallSites.h"
#include "SaveFiles.h"

#include "RE/BSTEvent.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

namespace game::saveload {

namespace {

namespace sites = game::sites;

// The event the load raises (it carries nothing the plugin reads).
struct LoadGameEvent {};
// Plays the load menu from selection to load. Select runs the pre-check and the save check and
// stores the failed-check bits in the entry. StartLoad then leads to LoadStart, which reads those
// bits and either loads at once or opens the confirmation box, where a yes loads the remembered
// entry. Steps reach one another through Address and CallSite, so they need the functions
// registered at the end and the buffers SetUp makes at boot. One Menu object holds entries,
// selection, box and load history.
constexpr std::uint64_t kLoadGameEventSource = 1868757;

// The box's body: a length and the text, as the game's message box keeps it.
struct BoxBody {
    std::uint32_t length;
    std::uint32_t pad04;
    char text[4096];
};

struct Entry {
    RE::BGSSaveLoadFileEntry* entry = nullptr;
    std::string name;
    EntryOptions options;
};

struct Menu {
    // The unique_ptr keeps each Entry at a fixed address while the vector grows, so pointers from
    // EntryOf stay valid.
    std::vector<std::unique_ptr<Entry>> entries;
    RE::BGSSaveLoadFileEntry* selected = nullptr;
    bool boxOpen = false;
    RE::BGSSaveLoadFileEntry* boxEntry = nullptr;
    BoxBody* body = nullptr;
    // The entry a load was started for, which the box loads on yes.
    RE::BGSSaveLoadFileEntry* starting = nullptr;
    std::vector<std::string> loaded;
    void* manager = nullptr;
};

Menu& M() {
    static Menu menu;
    return menu;
}

// Compares addresses without reading through the pointer, so an unknown pointer is simply not
// found.
Entry* EntryOf(const RE::BGSSaveLoadFileEntry* entry) {
    for (auto& e : M().entries) {
        if (e->entry == entry) {
            return e.get();
        }
    }
    return nullptr;
}

// ---- the game's functions ----

bool PreCheckSaveSelected(RE::BGSSaveLoadFileEntry* entry, std::uint32_t* failed, std::uint32_t mode) {
    // A true answer means that the checks ran, not that they passed; the outcome is in the bits
    // written to failed. The mode is only recorded.
    Record(sites::kPreCheckSaveSelected, {Arg(entry), Arg(failed), mode});
    const Entry* e = EntryOf(entry);
    if (e == nullptr || failed == nullptr || ShouldFail(sites::kPreCheckSaveSelected)) {
        return false;
    }
    *failed = (e->options.usesCreations ? kCheckCreations : 0) | (e->options.failsOtherCheck ? kCheckOther : 0);
    return true;
}

// Answers the entry when the arguments are the ones the selection passed.
void* CheckSaveGame(std::uint64_t manager, const char* name, std::int32_t a3, std::int32_t a4,
                    std::uint64_t entryWord) {
    Record(sites::kHandleSaveSelectedCheckSaveGame,
           {manager, Arg(name), static_cast<std::uint64_t>(a3), static_cast<std::uint64_t>(a4), entryWord});
    auto* entry = reinterpret_cast<RE::BGSSaveLoadFileEntry*>(entryWord);
    // The entry is looked up before its fileName is read, since entryWord could be any number. The
    // name is compared by pointer, so equal text at another address is refused.
    if (manager != Arg(M().manager) || EntryOf(entry) == nullptr || name != entry->fileName) {
        return nullptr;
    }
    return entry;
}

std::uint32_t* FillBodyText(std::uint32_t* buffer, const char* text) {
    Record(sites::kFillConfirmFailedPreLoadChecksText, {Arg(buffer), Arg(text)});
    auto* body = reinterpret_cast<BoxBody*>(buffer);
    if (body == nullptr) {
        return nullptr;
    }
    // Leaves room for the terminator: a text of 5000 characters is cut to 4095, and null text
    // counts as empty. The stored length does not include the terminator.
    const std::size_t n = text != nullptr ? std::min(std::strlen(text), sizeof(body->text) - 1) : 0;
    if (n != 0) {
        std::memcpy(body->text, text, n);
    }
    body->text[n] = '\0';
    body->length = static_cast<std::uint32_t>(n);
    return buffer;
}

// The confirmation box for failed pre-load checks.
void OpenConfirmBox() {
    Record(kConfirmBoxId);
    auto& m = M();
    // The body is filled before the box is marked open, since ConfirmBox reads it whenever boxOpen
    // is set.
    ExecuteCall<std::uint32_t*>(Address(kConfirmBoxId, kBodyTextSite), reinterpret_cast<std::uint32_t*>(m.body),
                                kGameBoxText);
    m.boxOpen = true;
    m.boxEntry = m.starting;
}

void VanillaSaveLoadCallback() {
    Record(sites::kInitiateVanillaSaveLoadCallback);
    OpenConfirmBox();
}

void ModSaveLoadCallback(std::int32_t* failed, char continueGame) {
    Record(sites::kInitiateModSaveLoadCallback,
           {Arg(failed), failed != nullptr ? static_cast<std::uint64_t>(*failed) : 0u,
            static_cast<std::uint64_t>(continueGame)});
    OpenConfirmBox();
}

std::uint64_t LoadSaveEntry(RE::BGSSaveLoadFileEntry* entry) {
    Record(kLoadSaveEntryId, {Arg(entry)});
    const Entry* e = EntryOf(entry);
    if (e == nullptr || ShouldFail(kLoadSaveEntryId)) {
        return 0;
    }
    // The name is stored before the event goes out, so a listener that asks LoadedSaves finds this
    // save there.
    M().loaded.push_back(e->name);
    static const LoadGameEvent event{};
    events::Send(static_cast<RE::BSTEventSource<LoadGameEvent>*>(events::Source(kLoadGameEventSource)), event);
    return 1;
}

bool SelectSave(void* manager, RE::BGSSaveLoadFileEntry* entry) {
    Record(kSelectSaveId, {Arg(manager), Arg(entry)});
    std::uint32_t failed = 0;
    if (!CallSite<bool>(kSelectSaveId, kPreCheckSite, entry, &failed, std::uint32_t{1})) {
        return false;
    }
    // LoadStart later chooses its path from these bits. They stay in the entry even if the check
    // below refuses the save.
    entry->preLoadChecks = failed;
    return CallSite<void*>(kSelectSaveId, kCheckSaveSite, Arg(manager), entry->fileName, std::int32_t{1},
                           std::int32_t{0}, Arg(entry)) != nullptr;
}

void LoadStart(RE::BGSSaveLoadFileEntry* entry, bool continueGame) {
    Record(kLoadStartId, {Arg(entry), static_cast<std::uint64_t>(continueGame)});
    // Must come before the callbacks, because OpenConfirmBox copies it into boxEntry.
    M().starting = entry;
    std::int32_t failed = static_cast<std::int32_t>(entry->preLoadChecks);
    // The creations bit wins when both are set, so such a save goes to the mod callback, on
    // continue too. With neither bit set the save loads without a box.
    if ((failed & kCheckCreations) != 0) {
        CallSite<void>(kLoadStartId, kModCallbackSite, &failed, static_cast<char>(continueGame ? 1 : 0));
    } else if ((failed & kCheckOther) != 0) {
        CallSite<void>(kLoadStartId, continueGame ? kContinueCallbackSite : kVanillaCallbackSite);
    } else {
        reinterpret_cast<std::uint64_t (*)(RE::BGSSaveLoadFileEntry*)>(Address(kLoadSaveEntryId))(entry);
    }
}

void SetUp() {
    auto& m = M();
    // CheckSaveGame uses only this address, to tell that it was given the menu's own manager.
    m.manager = ArenaAllocate(64);
    m.body = static_cast<BoxBody*>(ArenaAllocate(sizeof(BoxBody)));
}

} // namespace

RE::BGSSaveLoadFileEntry* AddEntry(const std::string& name, EntryOptions options) {
    std::lock_guard lock(WorldMutex());
    auto e = std::make_unique<Entry>();
    e->name = name;
    e->options = options;
    e->entry = New<RE::BGSSaveLoadFileEntry>();
    // With nullName the file name pointer stays as New left it, while FindEntry can still find the
    // entry by its name.
    if (!options.nullName) {
        auto* text = static_cast<char*>(ArenaAllocate(name.size() + 1));
        std::memcpy(text, name.c_str(), name.size() + 1);
        e->entry->fileName = text;
    }
    auto* entry = e->entry;
    M().entries.push_back(std::move(e));
    return entry;
}

std::vector<RE::BGSSaveLoadFileEntry*> ListSaveFolder() {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // An error, such as a missing folder, ends the loop quietly, and the entries already known are
    // still returned.
    for (std::filesystem::directory_iterator it(saves::SaveFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".sfs") {
            files.push_back(it->path());
        }
    }
    // Directory order is unspecified. Sorting fixes the order in which new entries are added, and
    // with it which one is last for continue.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string name = file.stem().string();
        // Lets the folder be listed again without doubling entries; names whose files are gone
        // stay in the list.
        if (FindEntry(name) == nullptr) {
            AddEntry(name);
        }
    }
    std::vector<RE::BGSSaveLoadFileEntry*> all;
    for (const auto& e : M().entries) {
        all.push_back(e->entry);
    }
    return all;
}

RE::BGSSaveLoadFileEntry* FindEntry(const std::string& name) {
    for (const auto& e : M().entries) {
        if (e->name == name) {
            return e->entry;
        }
    }
    return nullptr;
}

bool Select(RE::BGSSaveLoadFileEntry* entry) {
    auto& m = M();
    // Cleared first, so a refused selection leaves none rather than the previous one.
    m.selected = nullptr;
    using Fn = bool (*)(void*, RE::BGSSaveLoadFileEntry*);
    if (entry != nullptr && reinterpret_cast<Fn>(Address(kSelectSaveId))(m.manager, entry)) {
        m.selected = entry;
    }
    return m.selected != nullptr;
}

RE::BGSSaveLoadFileEntry* Selected() {
    return M().selected;
}

void StartLoad(bool continueGame) {
    auto& m = M();
    RE::BGSSaveLoadFileEntry* entry = m.selected;
    if (continueGame) {
        // Continue loads the newest save and runs the checks itself.
        entry = m.entries.empty() ? nullptr : m.entries.back()->entry;
        std::uint32_t failed = 0;
        // Called directly with mode 0, while the selection goes through its call site with mode 1.
        // If the checks cannot run, nothing is loaded.
        if (entry == nullptr || !PreCheckSaveSelected(entry, &failed, 0)) {
            return;
        }
        entry->preLoadChecks = failed;
    }
    if (entry == nullptr) {
        return;
    }
    using Fn = void (*)(RE::BGSSaveLoadFileEntry*, bool);
    reinterpret_cast<Fn>(Address(kLoadStartId))(entry, continueGame);
}

Box ConfirmBox() {
    const auto& m = M();
    return {m.boxOpen, m.boxOpen ? std::string(m.body->text, m.body->length) : std::string()};
}

void AnswerBox(bool yes) {
    auto& m = M();
    if (!m.boxOpen) {
        return;
    }
    // Closed before the load, so a second answer is ignored. Answering no does nothing more than
    // this.
    m.boxOpen = false;
    if (yes && m.boxEntry != nullptr) {
        reinterpret_cast<std::uint64_t (*)(RE::BGSSaveLoadFileEntry*)>(Address(kLoadSaveEntryId))(m.boxEntry);
    }
}

std::vector<std::string> LoadedSaves() {
    return M().loaded;
}

} // namespace game::saveload

GAME_AREA(SaveLoadMenu) {
    using namespace game::saveload;
    namespace sites = game::sites;
    game::DefineFunction(kSelectSaveId, &SelectSave);
    game::DefineFunction(kLoadStartId, &LoadStart);
    game::DefineFunction(kConfirmBoxId, &OpenConfirmBox);
    game::DefineFunction(kLoadSaveEntryId, &LoadSaveEntry);
    game::DefineFunction(sites::kPreCheckSaveSelected, &PreCheckSaveSelected);
    game::DefineFunction(sites::kHandleSaveSelectedCheckSaveGame, &CheckSaveGame);
    game::DefineFunction(sites::kFillConfirmFailedPreLoadChecksText, &FillBodyText);
    game::DefineFunction(sites::kInitiateVanillaSaveLoadCallback, &VanillaSaveLoadCallback);
    game::DefineFunction(sites::kInitiateModSaveLoadCallback, &ModSaveLoadCallback);
    game::OnBoot(&SetUp);
}
