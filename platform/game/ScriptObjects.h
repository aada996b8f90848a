#pragma once

// What the simulated script machine keeps beyond its method dispatch: script
// objects bound to object handles (unbound through the bind policy's
// interface, reset through the machine's slot 36), stacks waiting in a latent
// native call (listed at 0x3D08 of the machine, ended through slot 51 with the
// value the waiting script receives), and the game's dump of every running
// stack (110456, which writes each stack through the call at 196953 + 0x156).

#include "InstallSites.h"
#include "RE/BSScript.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game::scripts {

constexpr std::uint64_t kBindPolicyVTableId = 90003020;
constexpr std::uint64_t kBindInterfaceVTableId = 90003021;
// Records of the three machine operations: reset (handle), return from a
// latent call (stack, value type, value bits), unbind (handle).
constexpr std::uint64_t kResetAllBoundObjectsId = 90003022;
constexpr std::uint64_t kReturnFromLatentId = 90003023;
constexpr std::uint64_t kRemoveAllBoundObjectsId = 90003024;
// The game's dump of all running stacks, the function whose call at +0x156
// writes one stack, and that writer.
constexpr std::uint64_t kDumpAllStacksId = 110456;
constexpr std::uint64_t kDumpStacksBodyId = 196953;
constexpr std::uint32_t kDumpStackCallOffset = 0x156;
constexpr std::uint64_t kWriteStackDumpId = sites::kDumpPapyrusStacks;

// One stack as the dump passes it on (by value): the register object at 0x98
// (its form ID at 0x40 of that object) and the stack's identifier at 0xB4.
struct StackRecord {
    std::uint8_t pad00[0x98];
    void* registerObject;
    std::uint8_t padA0[0x14];
    std::uint32_t stackID;
};
static_assert(offsetof(StackRecord, registerObject) == 0x98);
static_assert(offsetof(StackRecord, stackID) == 0xB4);
static_assert(sizeof(StackRecord) == 184);

// The handle the machine's handle policy gives the object for the type.
std::uint64_t ObjectHandle(std::uint32_t type, const void* object);

struct BoundObject {
    std::string script;
    std::int32_t value = 0;   // one script variable
    std::int32_t initial = 0; // what a reset puts back
};

// Binds a script object to the handle; its variable starts at initial.
void Bind(std::uint64_t handle, const std::string& script, std::int32_t initial);
// The script ran and changed its variable.
void SetBoundValue(std::uint64_t handle, const std::string& script, std::int32_t value);
std::vector<BoundObject> BoundTo(std::uint64_t handle);
// The machine answers no bind policy, or a policy without its interface.
void SetBindPolicyPresent(bool present);
void SetBindInterfacePresent(bool present);

// A stack starts waiting in a latent call; registerFormID names the form that
// runs it (0: none).
void StartLatentCall(std::uint32_t stackID, std::uint32_t registerFormID);
std::vector<std::uint32_t> RunningLatentStacks();
// What the waiting script received when its call ended (nullopt: still waiting).
std::optional<RE::BSScript::Variable> LatentResult(std::uint32_t stackID);
// The machine's list holds the count but no array.
void SetLatentStackArrayNull(std::uint32_t count);

// The stacks the game's dump wrote, in order.
std::vector<std::uint32_t> DumpedStacks();

} // namespace game::scripts
