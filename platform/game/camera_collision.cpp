// The game's camera colliding with actors, and the per-actor sizes and fades
// that the collision code works with.

#include "Camera.h"

#include "Game.h"
#include "InstallSites.h"

#include "RE/Calendar.h"

#include <cmath>
#include <map>
#include <mutex>

namespace game::camera {

namespace {

// Models the camera running into actors and keeps the sizes, reaction counts and fade flags that
// go with it. CollisionPass measures the distance from the camera root to each actor, and Collide
// enters the collision code by its address; that code goes through a call site, and GameReaction
// counts the reaction if the call gets there. The maps are shared under WorldMutex. PlaceCamera
// and CollisionPass depend on a camera root being present and otherwise do nothing.
constexpr float kReach = 2.0f;

struct Size {
    float height = 0.0f, width = 0.0f, length = 0.0f;
};

struct State {
    std::map<const RE::TESObjectREFR*, Size> sizes;
    std::map<const RE::Actor*, int> reactions;
    std::map<const RE::Actor*, bool> faded;
};

State& S() {
    static State state;
    return state;
}

// A reference without a set size reads as zero in all three dimensions; find is used so that
// asking does not add an entry.
Size SizeOf(const RE::TESObjectREFR* ref) {
    std::lock_guard lock(WorldMutex());
    const auto it = S().sizes.find(ref);
    return it != S().sizes.end() ? it->second : Size{};
}

float Height(const RE::TESObjectREFR* ref) {
    Record(kHeightId, {Arg(ref)});
    return SizeOf(ref).height;
}
float Width(const RE::TESObjectREFR* ref) {
    Record(kWidthId, {Arg(ref)});
    return SizeOf(ref).width;
}
float Length(const RE::TESObjectREFR* ref) {
    Record(kLengthId, {Arg(ref)});
    return SizeOf(ref).length;
}

void FadeIn(void* process, const RE::Actor* actor, std::uint64_t) {
    Record(kFadeInId, {Arg(process), Arg(actor)});
    std::lock_guard lock(WorldMutex());
    S().faded[actor] = false;
}

// The actor is the third argument here but the second in FadeIn, so the two signatures are not
// interchangeable.
void FadeOut(void* process, std::uint64_t, const RE::Actor* actor, std::uint64_t) {
    Record(kFadeOutId, {Arg(process), Arg(actor)});
    std::lock_guard lock(WorldMutex());
    S().faded[actor] = true;
}

// The game's own reaction: it moves the camera off the actor.
std::uint64_t GameReaction(std::uint64_t, std::uint64_t, RE::Actor** actor, std::uint8_t) {
    Record(sites::kActorCollision, {Arg(actor)});
    // Both the pointer and the actor it points to may be null; such a call is recorded but counts
    // for nobody.
    if (actor != nullptr && *actor != nullptr) {
        std::lock_guard lock(WorldMutex());
        ++S().reactions[*actor];
    }
    return ChosenResult(sites::kActorCollision).value_or(1);
}

std::uint64_t ActorCollisionCode(RE::Actor* actor) {
    Record(kActorCollisionCodeId, {Arg(actor)});
    // The reaction takes a pointer to an actor pointer, so the argument needs a variable with an
    // address. It lives only until this function returns.
    RE::Actor* colliding = actor;
    return CallSite<std::uint64_t>(kActorCollisionCodeId, kActorCollisionCall, std::uint64_t{0}, std::uint64_t{0},
                                   &colliding, std::uint8_t{1});
}

RE::NiAVObject* Root() {
    // The object at this ID is itself a pointer, hence the dereference before the null test on the
    // holder.
    auto* holder = *At<RE::CameraRootHolder*>(RE::kCameraObjectId);
    return holder != nullptr ? holder->cameraRoot : nullptr;
}

} // namespace

void SetSize(const RE::TESObjectREFR* ref, float height, float width, float length) {
    std::lock_guard lock(WorldMutex());
    S().sizes[ref] = {height, width, length};
}

void PlaceCamera(RE::NiPoint3 position) {
    if (auto* root = Root(); root != nullptr) {
        root->worldTranslate = position;
    }
}

// Comparing the count before and after shows whether GameReaction ran for this actor. If the call
// site leads elsewhere and never reaches it, the result is false.
bool Collide(RE::Actor* actor) {
    const int before = Reactions(actor);
    using Fn = std::uint64_t (*)(RE::Actor*);
    reinterpret_cast<Fn>(Address(kActorCollisionCodeId))(actor);
    return Reactions(actor) > before;
}

int CollisionPass(const std::vector<RE::Actor*>& actors) {
    auto* root = Root();
    if (root == nullptr) {
        return 0;
    }
    int collided = 0;
    for (auto* actor : actors) {
        const float dx = root->worldTranslate.x - actor->position.x;
        const float dy = root->worldTranslate.y - actor->position.y;
        const float dz = root->worldTranslate.z - actor->position.z;
        // The limit is inclusive: an offset of (2, 0, 0) gives 2.0 and collides, while (2, 1, 0)
        // gives about 2.24 and does not.
        if (std::sqrt(dx * dx + dy * dy + dz * dz) <= kReach) {
            Collide(actor);
            // Counts actors within reach, whatever Collide returns, so the total can exceed the
            // number of reactions.
            ++collided;
        }
    }
    return collided;
}

int Reactions(const RE::Actor* actor) {
    std::lock_guard lock(WorldMutex());
    const auto it = S().reactions.find(actor);
    return it != S().reactions.end() ? it->second : 0;
}

int FadedActors() {
    std::lock_guard lock(WorldMutex());
    int n = 0;
    for (const auto& [actor, faded] : S().faded) {
        // FadeIn leaves an entry set to false, so the map's size would overstate the number of
        // faded actors.
        n += faded ? 1 : 0;
    }
    return n;
}

bool ProcessFaded(const RE::Actor* actor) {
    std::lock_guard lock(WorldMutex());
    const auto it = S().faded.find(actor);
    return it != S().faded.end() && it->second;
}

} // namespace game::camera

GAME_AREA(CameraCollision) {
    using namespace game::camera;
    game::DefineFunction(kActorCollisionCodeId, &ActorCollisionCode);
    game::DefineFunction(game::sites::kActorCollision, &GameReaction);
    game::DefineFunction(kHeightId, &Height);
    game::DefineFunction(kWidthId, &Width);
    game::DefineFunction(kLengthId, &Length);
    game::DefineFunction(kFadeInId, &FadeIn);
    game::DefineFunction(kFadeOutId, &FadeOut);
}
