// The companions' weapons, as the game's companion code sets them each frame.

#include "CompanionWeapons.h"

#include "ActorState.h"
#include "Frames.h"
#include "Game.h"
#include "World.h"

#include <cmath>
#include <mutex>

namespace game::companions {

namespace {

// Decides for each follower whether its weapon is drawn, once per frame. RunCompanionCode enters
// the code by its address for a copy of the follower list, and that code combines the bytes at its
// jump, the weapon float and the player's state. This mutex guards just the follower list.
std::mutex g_mutex;
std::vector<RE::Actor*> g_followers;

float DistanceToPlayer(const RE::Actor* actor) {
    const auto* player = world::Player();
    const float dx = actor->position.x - player->position.x;
    const float dy = actor->position.y - player->position.y;
    const float dz = actor->position.z - player->position.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void CompanionWeaponCode(RE::Actor* follower) {
    Record(kCompanionCodeId, {Arg(follower)});
    const float value = WeaponFloat();
    // The bytes are read on every call, so a change to the jump takes effect at the next follower.
    const auto* code = Fetch(kCompanionCodeId, kWeaponJumpOffset, 2);
    bool drawn = false;
    // Writing the test as a negated comparison sends zero, negative values and NaN alike down the
    // sheathe path.
    if (code[0] == 0x76 && !(value > 0.0F)) {
        // jbe taken: the sheathe path.
        drawn = false;
    } else if (code[0] == 0x76 || (code[0] == 0x90 && code[1] == 0x90)) {
        // With two 0x90 bytes the float no longer blocks this test. At value 0 a drawn player
        // weapon then draws the follower's too, whereas with the jump in place it stays sheathed.
        drawn = actors::WeaponState(world::Player()) != 0 || DistanceToPlayer(follower) <= value;
    } else {
        // Not an instruction this code was built with: the follower is left alone.
        return;
    }
    actors::SetWeaponState(follower, drawn ? 1 : 0);
}

void RunEachFrame() {
    RunCompanionCode();
}

void SetUpFloat() {
    WeaponFloat() = kGameWeaponFloat;
}

} // namespace

void SetFollowers(const std::vector<RE::Actor*>& followers) {
    std::vector<std::uint32_t> handles;
    for (auto* follower : followers) {
        world::SetTeammate(follower, true);
        world::SetLoaded(follower, true);
        handles.push_back(world::HandleOf(follower));
    }
    world::SetHighActorHandles(handles);
    std::lock_guard lock(g_mutex);
    g_followers = followers;
}

std::vector<RE::Actor*> Followers() {
    // Returning a copy lets RunCompanionCode call out without holding the lock; a list set
    // meanwhile counts from the next run.
    std::lock_guard lock(g_mutex);
    return g_followers;
}

float& WeaponFloat() {
    return *At<float>(kWeaponFloatId);
}

void RunCompanionCode() {
    using Fn = void (*)(RE::Actor*);
    for (auto* follower : Followers()) {
        reinterpret_cast<Fn>(Address(kCompanionCodeId))(follower);
    }
}

} // namespace game::companions

GAME_AREA(CompanionWeapons) {
    using namespace game::companions;
    game::DefineFunction(kCompanionCodeId, &CompanionWeaponCode);
    game::DefineObject(kWeaponFloatId, sizeof(float));
    game::frames::OnFrame(&RunEachFrame);
    game::OnBoot(&SetUpFloat);
}
