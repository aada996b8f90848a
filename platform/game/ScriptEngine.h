#pragma once

// The simulated game's script virtual machine: the VM singleton, the method
// dispatch by script and method name (virtual slot 49 of the machine), and a
// queue of dispatched calls that runs when the game's scripts next run, as
// the real machine runs them later on its own schedule.

#include "RE/BSScript.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game::scripts {

// Stand-in identifiers: the machine's virtual table, the record of every
// dispatch the machine receives, and the callback table the machine hands
// back when asked to.
constexpr std::uint64_t kMachineVTableId = 90003000;
constexpr std::uint64_t kDispatchRecordId = 90003001;
constexpr std::uint64_t kCallbackVTableId = 90003002;
constexpr std::uint64_t kCallbackDestroyedId = 90003003;
constexpr std::uint64_t kHandlePolicyVTableId = 90003004;
// The machine's slot that answers its object-handle policy, and the policy's
// slot that answers the handle of (type, object).
constexpr std::size_t kHandlePolicySlot = 54;
constexpr std::size_t kHandleOfObjectSlot = 7;
// The game's own methods record what they ran with: AddItem (handle, item,
// count, silent) and SetScale (handle, the scale as a double's bits).
constexpr std::uint64_t kAddItemMethodId = 90003010;
constexpr std::uint64_t kSetScaleMethodId = 90003011;
// Where the engine registers the native that "SetScale" runs.
constexpr std::uint64_t kSetScaleNativeSiteId = 172037;
constexpr std::uint32_t kSetScaleNativeSiteOffset = 0x477E;

struct QueuedCall {
    std::uint64_t handle = 0;
    std::string script;
    std::string method;
    std::vector<RE::BSScript::Variable> args;
};

using Method = void (*)(const QueuedCall& call);

// A script class and one of its methods (the game's own scripts are known
// from boot: "ObjectReference" with "AddItem" and "SetScale").
void DefineMethod(const std::string& script, const std::string& method, Method fn);

// Calls queued and not yet run, oldest first.
std::vector<QueuedCall> Queued();
// Runs the queued calls; their methods see the arguments as packed. Returns
// how many ran.
int RunQueued();
// Calls the machine refused (no such script or method), as the machine's own
// error log would name them: "script.method".
std::vector<std::string> Refused();
// Calls that ran, oldest first.
std::vector<QueuedCall> Ran();

// A script of the world that runs "new Int[size]" the next time the game's
// scripts run (RunQueued): the machine's array creation (197894) decides
// whether it may have an array of that size.
inline constexpr std::uint64_t kCreateArrayId = 197894;
void QueueArrayScript(std::uint32_t size);
// The arrays those scripts made, oldest first: the size each got, or nullopt
// where the machine refused the size (the script's variable stays None).
std::vector<std::optional<std::uint32_t>> MadeArrays();

// The VM singleton's machine pointer (null: the game has no machine yet).
void SetMachinePresent(bool present);
// The dispatch hands back a counted callback (count 1) when set.
void SetLeaveCallback(bool leave);
// The machine answers an object-handle policy (off until asked for; without
// it no object has a handle). A handle is the type in the top 16 bits above
// the object's address.
void SetHandlePolicyPresent(bool present);

} // namespace game::scripts
