// The game's eye tracking: its arrays, lock, camera and calls.

#include "EyeTracking.h"

#include "Game.h"

#include <map>
#include <set>
#include <stdexcept>

namespace game::eyes {

namespace {

// The main singleton's layout, as far as eye tracking uses it.
struct MainSingleton {
    void* pad00;
    std::uint32_t visibleCount; // 0x08
    std::uint32_t pad0C;
    std::uint64_t* visible; // 0x10 entries of 8 bytes, the handle in the upper half
    // Fills the gap up to the status byte: 0x18 + 0x430 = 0x448.
    std::uint8_t pad18[0x430];
    std::uint8_t status; // 0x448 non-zero while the game holds its world still
    std::uint8_t pad449[7];
};
// Code that reads the singleton does so by offset, so a shifted field has to fail the build.
static_assert(offsetof(MainSingleton, visibleCount) == 0x08 && offsetof(MainSingleton, visible) == 0x10);
static_assert(offsetof(MainSingleton, status) == 0x448);

struct ActorEyes {
    // Made by the first query that finds it missing and then kept, so an actor's eyes keep one
    // address.
    RE::NiAVObject* eyes = nullptr;
    bool noEyes = false;
    // Has two levels of nothing: no value means that no target was ever set, while a null pointer
    // inside means it was set to none.
    std::optional<RE::NiAVObject*> target;
    // One entry for each call, in call order, repeats included.
    std::vector<bool> flags;
};

// Everything the game's eye functions answer from or count. The setters below prepare it, the
// functions placed at the game's ids use it, and the queries read the counts back, with WorldMutex
// held around those accesses.
struct State {
    std::map<const RE::Actor*, ActorEyes> actors;
    std::set<std::uint32_t> cameraStates;
    RE::PlayerCamera* camera = nullptr;
    MainSingleton* main = nullptr;
    std::map<std::pair<const RE::Actor*, const RE::Actor*>, bool> los;
    bool lockHeldByGame = false;
    // Takes not yet matched by a release.
    int lockTakes = 0;
    int unbalancedReleases = 0;
    // Goes up when EyesQuery hands out an object and down on its release, so zero means they
    // balance.
    int eyeCounts = 0;
    bool throwNextEyes = false;
};

State& S() {
    static State state;
    return state;
}

using VM = void*;

// Never waits: it fails at once for another address or while the game is set to hold the lock.
// Takes are counted, so a second one succeeds while the first is still out.
bool TryTakeLock(void* lock) {
    Record(kTryTakeLockId, {Arg(lock)});
    std::lock_guard guard(WorldMutex());
    if (lock != reinterpret_cast<void*>(Address(kLockId)) || S().lockHeldByGame) {
        return false;
    }
    ++S().lockTakes;
    return true;
}

void ReleaseLock(void* lock) {
    Record(kReleaseLockId, {Arg(lock)});
    std::lock_guard guard(WorldMutex());
    // A release without a take is counted apart, which keeps lockTakes from going below zero and
    // hiding a later take.
    if (S().lockTakes == 0) {
        ++S().unbalancedReleases;
        return;
    }
    --S().lockTakes;
}

void EyesQuery(RE::Actor* actor, RE::NiAVObject** out) {
    Record(kEyes3DId, {Arg(actor), Arg(out)});
    std::lock_guard guard(WorldMutex());
    if (S().throwNextEyes) {
        // Cleared before the throw, so exactly one query fails.
        S().throwNextEyes = false;
        throw std::runtime_error("eyes query");
    }
    if (out == nullptr) {
        return;
    }
    // Eyes takes WorldMutex again on this thread, so that mutex has to allow re-entry. For an
    // actor without eyes the output is left as it was and nothing is counted, so the caller should
    // set it to null beforehand.
    if (RE::NiAVObject* eyes = Eyes(actor)) {
        *out = eyes;
        ++S().eyeCounts;
    }
}

void ReleaseObject(RE::NiAVObject* object) {
    Record(kObjectReleaseId, {Arg(object)});
    std::lock_guard guard(WorldMutex());
    --S().eyeCounts;
}

void SetEyeTrackFlagImpl(RE::AIProcess* process, bool flag, RE::Actor* actor) {
    Record(kSetEyeTrackFlagId, {Arg(process), flag, Arg(actor)});
    std::lock_guard guard(WorldMutex());
    S().actors[actor].flags.push_back(flag);
}

void SetEyeTrackTargetImpl(RE::HighProcessData* data, RE::Actor* actor, RE::NiAVObject* target, void* key) {
    Record(kSetEyeTrackTargetId, {Arg(data), Arg(actor), Arg(target), Arg(key)});
    std::lock_guard guard(WorldMutex());
    // Kept for EyeTarget even when there is no process data; only the slot arrays need the data's
    // handle.
    S().actors[actor].target = target;
    if (data == nullptr) {
        return;
    }
    // The walk ends at the first 0xFFFFFFFF. With handles 5, 9, 0xFFFFFFFF, 9 a target for handle
    // 9 goes to slot 1, and slot 3 is not looked at.
    for (std::size_t i = 0; i < kSlots && Handles()[i] != 0xFFFFFFFF; ++i) {
        if (Handles()[i] == data->eyeTrackHandle) {
            Targets()[i] = target;
        }
    }
}

// The camera's first byte is read through a volatile pointer so the compiler keeps the read
// although its value is dropped. The answer itself comes from the states set by SetCameraStates.
bool CameraState(const RE::PlayerCamera* camera, std::uint32_t state) {
    Record(kCameraStateId, {Arg(camera), state});
    // The game reads the state from the camera object.
    (void)*reinterpret_cast<const volatile std::uint8_t*>(camera);
    std::lock_guard guard(WorldMutex());
    return S().cameraStates.count(state) != 0;
}

void Phase1Native(VM vm, std::uint32_t stack, RE::Actor* actor, RE::Actor* player, bool flag) {
    Record(kPhase1NativeId, {Arg(vm), stack, Arg(actor), Arg(player), flag});
}

void Phase2Native(VM vm, std::uint32_t stack, RE::Actor* actor) {
    Record(kPhase2NativeId, {Arg(vm), stack, Arg(actor)});
}

bool DetectionLOSNative(VM vm, std::uint32_t stack, RE::Actor* looker, RE::Actor* target) {
    Record(kDetectionLOSNativeId, {Arg(vm), stack, Arg(looker), Arg(target)});
    std::lock_guard guard(WorldMutex());
    const auto it = S().los.find({looker, target});
    // A pair that was never set counts as not seen; looker and target are not interchangeable.
    return it != S().los.end() && it->second;
}

void SetUp() {
    ClearSlots();
    // The pointer is also kept in the state, so SetCameraPresent can clear the game's slot and
    // later put the same camera back.
    S().camera = New<RE::PlayerCamera>();
    *At<RE::PlayerCamera*>(kCameraId) = S().camera;
    S().main = New<MainSingleton>();
    *At<MainSingleton*>(kMainSingletonId) = S().main;
}

} // namespace

void SetMainStatus(std::uint8_t status) {
    std::lock_guard guard(WorldMutex());
    S().main->status = status;
}

std::uint32_t* Handles() {
    return At<std::uint32_t>(kHandlesId);
}

RE::NiAVObject** Targets() {
    return At<RE::NiAVObject*>(kTargetsId);
}

Saccade* Saccades() {
    return At<Saccade>(kSaccadesId);
}

// Takes the first slot marked 0xFFFFFFFF and moves the mark one on. With handles 5, 0xFFFFFFFF and
// an actor of handle 9, the array becomes 5, 9, 0xFFFFFFFF and the answer is 1. The actor needs a
// process with high data.
std::size_t AssignSlot(RE::Actor* actor) {
    std::lock_guard guard(WorldMutex());
    std::size_t i = 0;
    while (i < kSlots && Handles()[i] != 0xFFFFFFFF) {
        ++i;
    }
    Handles()[i] = actor->currentProcess->high->eyeTrackHandle;
    // The last slot has no room for a mark behind it, which is why walks over the handles also
    // stop at kSlots.
    if (i + 1 < kSlots) {
        Handles()[i + 1] = 0xFFFFFFFF;
    }
    return i;
}

void ClearSlots() {
    std::lock_guard guard(WorldMutex());
    // The three arrays share one index, so a slot is cleared in all of them together.
    for (std::size_t i = 0; i < kSlots; ++i) {
        Handles()[i] = 0xFFFFFFFF;
        Targets()[i] = nullptr;
        Saccades()[i] = {};
    }
}

void SetLockHeldByGame(bool held) {
    std::lock_guard guard(WorldMutex());
    S().lockHeldByGame = held;
}

// Counts takes made through TryTakeLock; the flag set by SetLockHeldByGame does not add to it.
int LockHeldByOthers() {
    std::lock_guard guard(WorldMutex());
    return S().lockTakes;
}

int UnbalancedLockReleases() {
    std::lock_guard guard(WorldMutex());
    return S().unbalancedReleases;
}

RE::NiAVObject* Eyes(RE::Actor* actor) {
    std::lock_guard guard(WorldMutex());
    auto& a = S().actors[actor];
    if (a.noEyes) {
        return nullptr;
    }
    if (a.eyes == nullptr) {
        a.eyes = New<RE::NiAVObject>();
    }
    return a.eyes;
}

void SetHasEyes(RE::Actor* actor, bool hasEyes) {
    std::lock_guard guard(WorldMutex());
    // The eyes object is kept while hidden, so turning the eyes on again brings back the same one.
    S().actors[actor].noEyes = !hasEyes;
}

int OutstandingEyeCounts() {
    std::lock_guard guard(WorldMutex());
    return S().eyeCounts;
}

void ThrowFromNextEyesQuery() {
    std::lock_guard guard(WorldMutex());
    S().throwNextEyes = true;
}

std::optional<RE::NiAVObject*> EyeTarget(const RE::Actor* actor) {
    std::lock_guard guard(WorldMutex());
    const auto it = S().actors.find(actor);
    return it == S().actors.end() ? std::nullopt : it->second.target;
}

std::vector<bool> EyeTrackFlags(const RE::Actor* actor) {
    std::lock_guard guard(WorldMutex());
    const auto it = S().actors.find(actor);
    return it == S().actors.end() ? std::vector<bool>{} : it->second.flags;
}

void SetCameraStates(std::vector<std::uint32_t> states) {
    std::lock_guard guard(WorldMutex());
    // Replaces the whole set, so states left out of the list are off afterwards.
    S().cameraStates = std::set<std::uint32_t>(states.begin(), states.end());
}

void SetCameraPresent(bool present) {
    *At<RE::PlayerCamera*>(kCameraId) = present ? S().camera : nullptr;
}

void SetVisibleHighActors(const std::vector<std::uint32_t>& handles) {
    std::lock_guard guard(WorldMutex());
    auto* main = S().main;
    main->visibleCount = static_cast<std::uint32_t>(handles.size());
    // The extra entry keeps the request above zero bytes when the list is empty.
    main->visible = static_cast<std::uint64_t*>(ArenaAllocate((handles.size() + 1) * sizeof(std::uint64_t)));
    for (std::size_t i = 0; i < handles.size(); ++i) {
        // The handle goes in the upper half: 0x12 becomes 0x0000001200000000.
        main->visible[i] = static_cast<std::uint64_t>(handles[i]) << 32;
    }
}

void SetDetectionLOS(const RE::Actor* looker, const RE::Actor* target, bool los) {
    std::lock_guard guard(WorldMutex());
    S().los[{looker, target}] = los;
}

} // namespace game::eyes

GAME_AREA(EyeTracking) {
    using namespace game::eyes;
    // The handle, target and saccade arrays are all sized by kSlots, the bound used by the loops
    // over them. SetUp writes into these objects, so they are defined here and filled at boot.
    game::DefineObject(kHandlesId, kSlots * sizeof(std::uint32_t));
    game::DefineObject(kTargetsId, kSlots * sizeof(void*));
    game::DefineObject(kSaccadesId, kSlots * sizeof(Saccade));
    game::DefineObject(kLockId, 16);
    game::DefineObject(kCameraId, sizeof(void*));
    game::DefineObject(kMainSingletonId, sizeof(void*));
    game::DefineFunction(kTryTakeLockId, &TryTakeLock);
    game::DefineFunction(kReleaseLockId, &ReleaseLock);
    game::DefineFunction(kEyes3DId, &EyesQuery);
    game::DefineFunction(kObjectReleaseId, &ReleaseObject);
    game::DefineFunction(kSetEyeTrackFlagId, &SetEyeTrackFlagImpl);
    game::DefineFunction(kSetEyeTrackTargetId, &SetEyeTrackTargetImpl);
    game::DefineFunction(kCameraStateId, &CameraState);
    game::DefineFunction(kPhase1NativeId, &Phase1Native);
    game::DefineFunction(kPhase2NativeId, &Phase2Native);
    game::DefineFunction(kDetectionLOSNativeId, &DetectionLOSNative);
    game::OnBoot(&SetUp);
}
