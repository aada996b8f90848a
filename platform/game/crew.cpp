// The ship crew's dialogue: the crew code, the game's say function it calls,
// and the actors' in-combat query.

#include "Crew.h"

#include "ActorState.h"
#include "Game.h"
#include "InstallSites.h"

#include <cstring>
#include <mutex>
#include <set>

namespace game::crew {

namespace {

// Speaks the ship crew's lines and answers whether an actor is in combat. SayLine enters the crew
// code by its address; that code makes its indirect call if the instruction is still there, then
// reaches the say function through a call site, which logs the line. One mutex guards the log, the
// probe and the in-combat set.
std::mutex g_mutex;
std::vector<Said> g_said;
std::function<void()> g_sayProbe;
std::set<const RE::Actor*> g_inCombat;

// call r8: the crew code's indirect call, taken only while its bytes are there.
constexpr std::uint8_t kIndirectCall[] = {0x41, 0xFF, 0xD0};

std::uint64_t SayDialogueImpl(std::uint64_t a1, RE::TESObjectREFR* speaker, std::int32_t type, std::int32_t subtype,
                              std::uint64_t a5, RE::TESObjectREFR* a6, char a7, RE::TESTopicInfo* topicInfo,
                              std::uint64_t a9) {
    Record(sites::kSayDialogue,
           {a1, Arg(speaker), static_cast<std::uint64_t>(type), static_cast<std::uint64_t>(subtype), a5, Arg(a6),
            static_cast<std::uint64_t>(a7), Arg(topicInfo), a9});
    std::function<void()> probe;
    {
        std::lock_guard lock(g_mutex);
        // The probe is copied here and run after the lock is released. The mutex is not recursive,
        // so a probe that calls SaidLines or SetSayProbe under the lock would deadlock.
        probe = g_sayProbe;
    }
    if (probe) {
        probe();
    }
    {
        std::lock_guard lock(g_mutex);
        // Logged after the probe, so SaidLines called from the probe does not yet show this line.
        g_said.push_back({{speaker, type, subtype, topicInfo, a1, a5, a6, a7, a9}});
    }
    return ChosenResult(sites::kSayDialogue).value_or(1);
}

std::uint64_t CrewSayShipDialogue(const Line* line) {
    Record(kCrewDialogueId, {Arg(line)});
    // The instruction's bytes are read again for every line, so once they are overwritten the next
    // line skips the indirect call. The say call below is made either way.
    if (std::memcmp(Fetch(kCrewDialogueId, kIndirectCallOffset, sizeof(kIndirectCall)), kIndirectCall,
                    sizeof(kIndirectCall)) == 0) {
        using Fn = std::uint64_t (*)(RE::TESObjectREFR*);
        reinterpret_cast<Fn>(Address(kIndirectCallTargetId))(line->speaker);
    }
    return CallSite<std::uint64_t>(kCrewDialogueId, kSayCallOffset, line->a1, line->speaker, line->type, line->subtype,
                                   line->a5, line->a6, line->a7, line->topicInfo, line->a9);
}

bool IsInCombatSlot(const RE::Actor* actor) {
    Record(kIsInCombatRecordId, {Arg(actor)});
    std::lock_guard lock(g_mutex);
    return g_inCombat.count(actor) != 0;
}

} // namespace

std::uint64_t SayLine(const Line& line) {
    using Fn = std::uint64_t (*)(const Line*);
    // The line is passed by address and only has to live until this call returns.
    return reinterpret_cast<Fn>(Address(kCrewDialogueId))(&line);
}

std::vector<Said> SaidLines() {
    std::lock_guard lock(g_mutex);
    return g_said;
}

void ClearSaidLines() {
    std::lock_guard lock(g_mutex);
    g_said.clear();
}

void SetSayProbe(std::function<void()> probe) {
    std::lock_guard lock(g_mutex);
    // An empty function turns the probe off.
    g_sayProbe = std::move(probe);
}

void SetInCombat(const RE::Actor* actor, bool inCombat) {
    std::lock_guard lock(g_mutex);
    if (inCombat) {
        g_inCombat.insert(actor);
    } else {
        g_inCombat.erase(actor);
    }
}

RE::TESTopicInfo* CreateTopicInfo(std::uint32_t formID, RE::TESForm* parent) {
    auto* info = actors::CreateTopicInfo(formID, {});
    info->parent = parent;
    return info;
}

} // namespace game::crew

GAME_AREA(CrewDialogue) {
    using namespace game::crew;
    game::DefineFunction(kCrewDialogueId, &CrewSayShipDialogue);
    game::DefineFunction(game::sites::kSayDialogue, &SayDialogueImpl);
    game::DefineRecorder(kIndirectCallTargetId);
    // A slot numbered n needs a table of n + 1 entries, and the table has to be defined before the
    // slot is set.
    game::DefineVTable(RE::kActorVTableId, RE::Actor::kIsInCombatSlot + 1);
    game::SetVSlot(RE::kActorVTableId, RE::Actor::kIsInCombatSlot, &IsInCombatSlot);
}
