// The game's spacesuit code for the player and the hiding of an actor's suit.

#include "PlayerSuit.h"

#include "ActorState.h"
#include "Game.h"
#include "World.h"

#include <map>
#include <mutex>

namespace game::suit {

namespace {

// Tracks which actors wear a suit and shows or hides the helmet through a graph variable. Changing
// the breathable flag runs the suit code for the player, which asks the decision through a call
// site and then hides or shows the suit. The suits and the flag sit in one state guarded by
// WorldMutex, and the graph variable is set after that lock is released.
struct Suit {
    bool worn = false;
    bool helmet = false;
    bool hidden = false;
};

struct State {
    std::map<const RE::Actor*, Suit> suits;
    bool breathable = false;
};

State& S() {
    static State state;
    return state;
}

void SetHelmetVisible(RE::Actor* actor, bool visible) {
    actors::SetGraphVariable(actor, "bHelmetIsVisible", visible);
}

// The game hides the suit where the player may breathe.
std::uint64_t Decision(RE::Actor* actor, RE::Actor* other) {
    Record(kDecisionId, {Arg(actor), Arg(other)});
    std::lock_guard lock(WorldMutex());
    return S().breathable ? 1 : 0;
}

void Hide(RE::Actor* actor) {
    Record(kHideId, {Arg(actor)});
    if (actor == nullptr) {
        return;
    }
    {
        std::lock_guard lock(WorldMutex());
        S().suits[actor].hidden = true;
    }
    SetHelmetVisible(actor, false);
}

void HideCode(RE::Actor* actor) {
    Record(kHideCodeId, {Arg(actor)});
    CallSite<void>(kHideCodeId, kHideCall, actor);
}

// The helmet returns only if a suit is worn and has one. An actor without an entry gets a default
// one, so its helmet is set invisible.
void Show(RE::Actor* actor) {
    bool helmet = false;
    {
        std::lock_guard lock(WorldMutex());
        auto& suit = S().suits[actor];
        suit.hidden = false;
        helmet = suit.worn && suit.helmet;
    }
    SetHelmetVisible(actor, helmet);
}

bool SuitCode(RE::Actor* player) {
    Record(kSuitCodeId, {Arg(player)});
    if (CallSite<std::uint64_t>(kSuitCodeId, kDecisionCall, player, player) != 0) {
        reinterpret_cast<void (*)(RE::Actor*)>(Address(kHideCodeId))(player);
        return true;
    }
    Show(player);
    return false;
}

} // namespace

void WearSuit(RE::Actor* actor, bool withHelmet) {
    {
        std::lock_guard lock(WorldMutex());
        // Replaces the whole entry, so an earlier hidden mark is dropped.
        S().suits[actor] = Suit{true, withHelmet, false};
    }
    SetHelmetVisible(actor, withHelmet);
}

bool SetPlayerInBreathableArea(bool breathable) {
    {
        std::lock_guard lock(WorldMutex());
        // The flag must be stored first, because the decision reads it while the suit code below
        // runs.
        S().breathable = breathable;
    }
    return reinterpret_cast<bool (*)(RE::Actor*)>(Address(kSuitCodeId))(world::Player());
}

void HideSuitOf(RE::Actor* actor) {
    reinterpret_cast<void (*)(RE::Actor*)>(Address(kHideCodeId))(actor);
}

bool SuitHidden(const RE::Actor* actor) {
    std::lock_guard lock(WorldMutex());
    // A lookup with find adds no entry, so an unknown actor answers false and the map stays as it
    // was.
    const auto it = S().suits.find(actor);
    return it != S().suits.end() && it->second.hidden;
}

} // namespace game::suit

GAME_AREA(PlayerSuit) {
    using namespace game::suit;
    game::DefineFunction(kSuitCodeId, &SuitCode);
    game::DefineFunction(kHideCodeId, &HideCode);
    game::DefineFunction(kDecisionId, &Decision);
    game::DefineFunction(kHideId, &Hide);
}
