// The hand scanner's checks of the player's weapon, run through their code
// sites as the processor would.

#include "HandscannerWeapon.h"

#include "ActorState.h"
#include "Game.h"
#include "InstallSites.h"
#include "Ui.h"
#include "World.h"

namespace game::monocle {

namespace {

namespace gs = game::sites;

struct State {
    bool cutter = false;
    std::uint32_t stateBeforeScanner = 0;
};

State& S() {
    static State state;
    return state;
}

RE::Actor* PlayerActor() {
    return world::Player();
}

// The game's weapon test: a drawn weapon that is not the cutter keeps the
// player from scanning.
bool WeaponKeepsFromScanning(RE::Actor* actor) {
    std::lock_guard lock(WorldMutex());
    return actors::WeaponState(actor) != 0 && !S().cutter;
}

bool GameWeaponTest(RE::Actor* actor) {
    Record(gs::kMonocleMenuWeaponTest, {Arg(actor)});
    return WeaponKeepsFromScanning(actor);
}

// Firing from the scanner: only the cutter fires.
bool GameFireTest(RE::Actor* actor) {
    Record(gs::kMonocleMenuWeaponTest2, {Arg(actor)});
    std::lock_guard lock(WorldMutex());
    return !S().cutter;
}

// Drawing while the scanner is open: only the cutter is drawn.
bool GameDrawTest(RE::Actor* actor) {
    Record(gs::kMonocleMenuWeaponTest3, {Arg(actor)});
    std::lock_guard lock(WorldMutex());
    return !S().cutter;
}

void GameChangeWeaponState(RE::Actor* actor, std::uint32_t state) {
    Record(gs::kChangeWeaponState, {Arg(actor), state});
    std::lock_guard lock(WorldMutex());
    actors::SetWeaponState(actor, state);
}

// cmp dword [r15 + 0x20], imm8 with a jump above it: a weapon state above the
// limit keeps the player from scanning.
bool StateAboveLimit(RE::Actor* actor) {
    const auto* p = Fetch(kWeaponCheckId, 0x83, 5);
    if (p[0] != 0x41 || p[1] != 0x83 || p[2] != 0x7F || p[3] != 0x20) {
        StrayInstruction(Address(kWeaponCheckId, 0x83));
    }
    std::lock_guard lock(WorldMutex());
    return actors::WeaponState(actor) > p[4];
}

// The scanner's weapon check at one of its three points: true when the weapon
// lets the player scan on.
bool WeaponCheck(std::uint32_t testSite) {
    RE::Actor* player = PlayerActor();
    Record(kWeaponCheckId, {Arg(player), testSite});
    if (StateAboveLimit(player)) {
        return false;
    }
    return !CallSite<bool>(kWeaponCheckId, testSite, player);
}

bool TryFire() {
    RE::Actor* player = PlayerActor();
    Record(kFireCheckId, {Arg(player)});
    if (CallSite<bool>(kFireCheckId, 0x65, player)) {
        return false;
    }
    return WeaponCheck(0x15E);
}

bool TryDraw() {
    RE::Actor* player = PlayerActor();
    Record(kDrawCheckId, {Arg(player)});
    if (CallSite<bool>(kDrawCheckId, 0x53, player)) {
        return false;
    }
    // The scanner holds the cutter in its scanning state; another weapon is
    // drawn ready to fire.
    std::lock_guard lock(WorldMutex());
    actors::SetWeaponState(player, S().cutter ? 1 : 3);
    return true;
}

// Opening: the weapon is put away; closing: it gets its state back.
void ForceWeaponState(bool opening) {
    RE::Actor* player = PlayerActor();
    Record(kWeaponStateCodeId, {Arg(player), opening});
    if (opening) {
        {
            std::lock_guard lock(WorldMutex());
            S().stateBeforeScanner = actors::WeaponState(player);
        }
        CallSite<void>(kWeaponStateCodeId, 0x32, player, std::uint32_t{0});
    } else {
        std::uint32_t before = 0;
        {
            std::lock_guard lock(WorldMutex());
            before = S().stateBeforeScanner;
        }
        CallSite<void>(kWeaponStateCodeId, 0x5F, player, before);
    }
}

std::uint32_t PlayerWeaponState() {
    std::lock_guard lock(WorldMutex());
    return actors::WeaponState(PlayerActor());
}

} // namespace

void SetPlayerHoldsCutter(bool cutter) {
    std::lock_guard lock(WorldMutex());
    S().cutter = cutter;
}

ScannerUse UseScanner() {
    ScannerUse use;
    ForceWeaponState(true);
    if (!WeaponCheck(0xC2)) {
        ForceWeaponState(false);
        use.stateClosed = PlayerWeaponState();
        return use;
    }
    use.opened = true;
    ui::Open("MonocleMenu");
    use.stateOpen = PlayerWeaponState();
    use.drew = TryDraw();
    use.fired = TryFire();
    use.stayedOpen = WeaponCheck(0xF2);
    ui::Close("MonocleMenu");
    ForceWeaponState(false);
    use.stateClosed = PlayerWeaponState();
    return use;
}

} // namespace game::monocle

GAME_AREA(HandscannerWeapon) {
    namespace gs = game::sites;
    game::DefineFunction(gs::kMonocleMenuWeaponTest, &game::monocle::GameWeaponTest);
    game::DefineFunction(gs::kMonocleMenuWeaponTest2, &game::monocle::GameFireTest);
    game::DefineFunction(gs::kMonocleMenuWeaponTest3, &game::monocle::GameDrawTest);
    game::DefineFunction(gs::kChangeWeaponState, &game::monocle::GameChangeWeaponState);
}
