// The game's frames and its per-frame writing of the player's node scales.

#include "Frames.h"

#include "Game.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace game::frames {

namespace {

// vmovss [rcx+3Ch], xmm0: the store of the game's scale into the node.
constexpr std::uint8_t kScaleStore[] = {0xC5, 0xFA, 0x11, 0x41, 0x3C};

// Both nodes are null until CreateNodes runs at boot and keep the same addresses afterwards.
SceneNode* g_firstPerson = nullptr;
SceneNode* g_thirdPerson = nullptr;
std::atomic<bool> g_firstPersonPresent{true};
std::atomic<float> g_gameScale{1.0F};
std::atomic<int> g_frames{0};

std::vector<void (*)()>& FrameSteps() {
    static std::vector<void (*)()> steps;
    return steps;
}

// Guards the list below, which the update function appends to and FirstPersonUpdates copies.
std::mutex g_updatesMutex;
std::vector<NodeUpdate> g_firstPersonUpdates;

// Looks at the bytes now in the function's image. If the store at this offset has been replaced,
// the simulated write is left out too, as it would be when the real instruction is gone.
bool StoresScale(std::uint32_t offset) {
    return std::memcmp(Fetch(kPlayerNodeScaleId, offset, sizeof(kScaleStore)), kScaleStore, sizeof(kScaleStore)) == 0;
}

// A zero node is recorded but not touched. Otherwise worldScale takes the scale the node has at
// this moment. The result is 0 unless one was chosen for this identifier.
std::uint64_t UpdateNode(std::uint64_t id, std::uint64_t node, std::uint64_t frame) {
    Record(id, {node, frame});
    if (node != 0) {
        auto* n = reinterpret_cast<SceneNode*>(node);
        n->worldScale = n->scale;
    }
    return ChosenResult(id).value_or(0);
}

// Notes the scale before the update runs; a missing node is noted as -1. After 4096 entries
// nothing more is noted, but the update still takes place.
std::uint64_t UpdateFirstPersonNode(std::uint64_t node, std::uint64_t frame) {
    {
        std::lock_guard lock(g_updatesMutex);
        // Bounded, since the game updates the node every frame.
        if (g_firstPersonUpdates.size() < 4096) {
            g_firstPersonUpdates.push_back(
                {node, frame, node != 0 ? reinterpret_cast<const SceneNode*>(node)->scale : -1.0F});
        }
    }
    return UpdateNode(kUpdateFirstPersonNodeId, node, frame);
}

std::uint64_t UpdateThirdPersonNode(std::uint64_t node, std::uint64_t frame) {
    return UpdateNode(kUpdateThirdPersonNodeId, node, frame);
}

// Each node is updated before the game's scale is stored, so a new scale reaches worldScale one
// frame late. With scale 1 and SetGameScale(2), the next frame's update copies 1 and then stores
// 2; the frame after copies 2.
std::uint64_t WritePlayerNodeScales(std::uint64_t frame) {
    Record(kPlayerNodeScaleId, {frame});
    // When the node is absent the call is still made, with zero, and only the store is skipped.
    SceneNode* first = g_firstPersonPresent ? g_firstPerson : nullptr;
    const auto result =
        CallSite<std::uint64_t>(kPlayerNodeScaleId, kFirstPersonCall, reinterpret_cast<std::uint64_t>(first), frame);
    if (first != nullptr && StoresScale(kFirstPersonStore)) {
        first->scale = g_gameScale;
    }
    // This result is dropped; the function returns that of the first-person call.
    CallSite<std::uint64_t>(kPlayerNodeScaleId, kThirdPersonCall, reinterpret_cast<std::uint64_t>(g_thirdPerson),
                            frame);
    if (StoresScale(kThirdPersonStore)) {
        g_thirdPerson->scale = g_gameScale;
    }
    return result;
}

void CreateNodes() {
    g_firstPerson = New<SceneNode>();
    g_thirdPerson = New<SceneNode>();
    g_firstPerson->scale = g_thirdPerson->scale = 1.0F;
}

} // namespace

SceneNode* FirstPersonNode() {
    return g_firstPerson;
}

SceneNode* ThirdPersonNode() {
    return g_thirdPerson;
}

void SetFirstPersonNodePresent(bool present) {
    g_firstPersonPresent = present;
}

void SetGameScale(float scale) {
    g_gameScale = scale;
}

std::uint64_t RunFrame() {
    AdvanceMs(kFrameMs);
    // Counting before use makes the first frame number 1.
    const auto frame = static_cast<std::uint64_t>(++g_frames);
    // The game enters its function through its own entry, as any caller would.
    using Fn = std::uint64_t (*)(std::uint64_t);
    const auto result = reinterpret_cast<Fn>(Address(kPlayerNodeScaleId))(frame);
    // Steps run after the node writes and so see this frame's scales. A step must not call
    // OnFrame, since growing the vector would invalidate this loop.
    for (auto* step : FrameSteps()) {
        step();
    }
    return result;
}

void OnFrame(void (*step)()) {
    FrameSteps().push_back(step);
}

void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
        RunFrame();
    }
}

int FramesRun() {
    return g_frames;
}

std::vector<NodeUpdate> FirstPersonUpdates() {
    std::lock_guard lock(g_updatesMutex);
    return g_firstPersonUpdates;
}

} // namespace game::frames

GAME_AREA(Frames) {
    using namespace game::frames;
    game::DefineFunction(kPlayerNodeScaleId, &WritePlayerNodeScales);
    game::DefineFunction(kUpdateFirstPersonNodeId, &UpdateFirstPersonNode);
    game::DefineFunction(kUpdateThirdPersonNodeId, &UpdateThirdPersonNode);
    game::OnBoot(&CreateNodes);
}
