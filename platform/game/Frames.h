#pragma once

// The game's frames. Each frame advances the game's clock and runs the game's
// per-frame code, among it the function that writes the player's node scales
// (identifier 153799): it calls the first-person node's update (the call at
// +0x4C5), stores the game's scale into that node unless its store at +0x4DF
// is no longer the store instruction, and does the same for the third-person
// node (+0x6A7, +0x6C1).

#include <cstdint>
#include <vector>

namespace game::frames {

inline constexpr std::uint64_t kPlayerNodeScaleId = 153799;
inline constexpr std::uint32_t kFirstPersonCall = 0x4C5;
inline constexpr std::uint32_t kFirstPersonStore = 0x4DF;
inline constexpr std::uint32_t kThirdPersonCall = 0x6A7;
inline constexpr std::uint32_t kThirdPersonStore = 0x6C1;
// The node updates those calls reach in the game's own code.
inline constexpr std::uint64_t kUpdateFirstPersonNodeId = 90001003;
inline constexpr std::uint64_t kUpdateThirdPersonNodeId = 90001004;

inline constexpr std::uint64_t kFrameMs = 16;

// A scene node of the player, as far as the frame touches it.
struct SceneNode {
    std::uint8_t pad00[0x3C];
    float scale;      // 0x3C the node's own scale
    float worldScale; // 0x40 what the node's update made of it
    std::uint8_t pad44[0x3C];
};
static_assert(sizeof(SceneNode) == 0x80);

SceneNode* FirstPersonNode();
SceneNode* ThirdPersonNode();
// Without a first-person node the game passes null to its update.
void SetFirstPersonNodePresent(bool present);
// The scale the game's own stores write into the nodes.
void SetGameScale(float scale);

// More of the game's per-frame code (companions' AI, say), run in each frame
// after the node scales, in the order added; added before boot.
void OnFrame(void (*step)());

// Advances the clock by one frame and runs the frame; the result is what the
// node-scale function answered.
std::uint64_t RunFrame();
void Run(int frames);
int FramesRun();

// The first-person update's calls, with the node's scale as the update saw it.
struct NodeUpdate {
    std::uint64_t node;
    std::uint64_t frame;
    float scaleSeen;
};
std::vector<NodeUpdate> FirstPersonUpdates();

} // namespace game::frames
