// The script machine's bound objects, its running latent stacks and the
// game's dump of every running stack.

#include "ScriptObjects.h"

#include "Game.h"
#include "ScriptEngine.h"
#include "World.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace game::scripts {

namespace {

// Models the script machine's bound objects, latent stacks and stack dump. Bind and
// StartLatentCall fill the state, the functions placed in the virtual tables change it, and the
// dump passes each running stack to a call site. The shared State is guarded by WorldMutex. SetUp
// must have run before a stack is started or the bind interface is switched, because both use
// pointers it stores.
struct LatentStack {
    std::uint32_t stackID = 0;
    void* registerObject = nullptr; // its form ID at 0x40
    std::optional<RE::BSScript::Variable> result;
    bool running = true;
};

struct State {
    RE::BSScript::IVirtualMachine* machine = nullptr;
    RE::BSScript::ObjectBindPolicy* policy = nullptr;
    RE::BSScript::IObjectBindInterface* bindInterface = nullptr;
    bool policyPresent = true;
    std::map<std::uint64_t, std::vector<BoundObject>> bound;
    std::vector<LatentStack> stacks;
    std::vector<std::uint32_t> dumped;
};

State& S() {
    static State state;
    return state;
}

// The machine's own list, rebuilt whenever a stack starts or ends, as the
// game keeps it: the count and a fresh array of identifiers.
void PublishRunning() {
    // The caller must hold WorldMutex, as the stacks are read here without taking it.
    auto& s = S();
    std::vector<std::uint32_t> ids;
    for (const auto& stack : s.stacks) {
        if (stack.running) {
            ids.push_back(stack.stackID);
        }
    }
    auto* list = s.machine->GetRunningLatentStacks();
    list->ids = world::ArenaArray(ids);
    list->count = static_cast<std::uint32_t>(ids.size());
}

void ResetAllBoundObjects(RE::BSScript::IVirtualMachine*, std::uint64_t handle) {
    Record(kResetAllBoundObjectsId, {handle});
    std::lock_guard lock(WorldMutex());
    // Indexing adds an empty list for an unknown handle, and the loop then has nothing to reset.
    for (auto& object : S().bound[handle]) {
        object.value = object.initial;
    }
}

void ReturnFromLatent(RE::BSScript::IVirtualMachine*, std::uint32_t stackID, const RE::BSScript::Variable* value) {
    Record(kReturnFromLatentId,
           {stackID, value != nullptr ? value->type : 0u, value != nullptr ? value->value.raw : 0});
    std::lock_guard lock(WorldMutex());
    for (auto& stack : S().stacks) {
        // A null value leaves the stack running. Only the first running stack with this ID is
        // ended, and the published list is rebuilt under the same lock.
        if (stack.stackID == stackID && stack.running && value != nullptr) {
            stack.result = *value;
            stack.running = false;
            PublishRunning();
            return;
        }
    }
}

RE::BSScript::ObjectBindPolicy* GetObjectBindPolicy(RE::BSScript::IVirtualMachine*) {
    std::lock_guard lock(WorldMutex());
    return S().policyPresent ? S().policy : nullptr;
}

void RemoveAllBoundObjects(RE::BSScript::IObjectBindInterface*, std::uint64_t handle) {
    Record(kRemoveAllBoundObjectsId, {handle});
    std::lock_guard lock(WorldMutex());
    S().bound.erase(handle);
}

// The writer of one stack's dump lines; it answers how many it wrote.
std::uint64_t WriteStackDump(StackRecord stack, std::uint64_t* lineCount, std::uint64_t index) {
    Record(kWriteStackDumpId, {stack.stackID, Arg(lineCount), index});
    std::lock_guard lock(WorldMutex());
    S().dumped.push_back(stack.stackID);
    if (lineCount != nullptr) {
        ++*lineCount;
    }
    return 1;
}

// Walks a copy of the running stacks, so that what a dump line does (the
// plugin's hook runs there) never meets the machine's lock.
std::uint64_t DumpStacksBody() {
    Record(kDumpStacksBodyId);
    std::vector<StackRecord> records;
    {
        std::lock_guard lock(WorldMutex());
        for (const auto& stack : S().stacks) {
            if (stack.running) {
                StackRecord record{};
                record.registerObject = stack.registerObject;
                record.stackID = stack.stackID;
                records.push_back(record);
            }
        }
    }
    // The calls add to this through the pointer, and their return values are not used. With stacks
    // 7 and 9 running and 8 ended, 7 gets index 0 and 9 gets index 1, and the total is 2 if each
    // call adds one.
    std::uint64_t lines = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        CallSite<std::uint64_t, StackRecord, std::uint64_t*, std::uint64_t>(kDumpStacksBodyId, kDumpStackCallOffset,
                                                                            records[i], &lines, i);
    }
    return lines;
}

void DumpAllStacks() {
    Record(kDumpAllStacksId);
    using Body = std::uint64_t (*)();
    reinterpret_cast<Body>(Address(kDumpStacksBodyId))();
}

void SetUp() {
    auto& s = S();
    s.machine = static_cast<RE::BSScript::GameVM*>(world::GameVM())->impl;
    s.bindInterface = New<RE::BSScript::IObjectBindInterface>();
    s.bindInterface->vtable = VTable(kBindInterfaceVTableId);
    s.policy = New<RE::BSScript::ObjectBindPolicy>();
    s.policy->vtable = VTable(kBindPolicyVTableId);
    // State keeps its own copy of this pointer, so SetBindInterfacePresent can put it back after
    // clearing the policy's.
    s.policy->bindInterface = s.bindInterface;
}

} // namespace

std::uint64_t ObjectHandle(std::uint32_t type, const void* object) {
    // Puts the type above the low 48 bits: type 2 and address 0x1000 give 0x0002000000001000. The
    // address must have its top 16 bits clear, or the two would mix. A null object gives 0
    // whatever the type.
    return object != nullptr ? (static_cast<std::uint64_t>(type) << 48) | reinterpret_cast<std::uint64_t>(object) : 0;
}

void Bind(std::uint64_t handle, const std::string& script, std::int32_t initial) {
    std::lock_guard lock(WorldMutex());
    // The start value is stored twice, as the current value and as the one a reset restores.
    // Binding the same script again adds a second object.
    S().bound[handle].push_back({script, initial, initial});
}

void SetBoundValue(std::uint64_t handle, const std::string& script, std::int32_t value) {
    std::lock_guard lock(WorldMutex());
    // Changes each object with this script name and leaves initial alone, so a reset undoes it.
    for (auto& object : S().bound[handle]) {
        if (object.script == script) {
            object.value = value;
        }
    }
}

std::vector<BoundObject> BoundTo(std::uint64_t handle) {
    std::lock_guard lock(WorldMutex());
    // Unlike indexing, find does not add an unknown handle. The caller gets copies, which later
    // changes do not reach.
    const auto it = S().bound.find(handle);
    return it == S().bound.end() ? std::vector<BoundObject>{} : it->second;
}

void SetBindPolicyPresent(bool present) {
    std::lock_guard lock(WorldMutex());
    // Changes only what GetObjectBindPolicy answers; the policy object itself is kept.
    S().policyPresent = present;
}

void SetBindInterfacePresent(bool present) {
    std::lock_guard lock(WorldMutex());
    // Here the policy is still found but leads to a null interface, a different case from a
    // missing policy.
    S().policy->bindInterface = present ? S().bindInterface : nullptr;
}

void StartLatentCall(std::uint32_t stackID, std::uint32_t registerFormID) {
    std::lock_guard lock(WorldMutex());
    LatentStack stack;
    stack.stackID = stackID;
    // The block of 0x48 bytes has room for the four-byte form ID at 0x40. An ID of 0 leaves the
    // register object null.
    if (registerFormID != 0) {
        auto* object = static_cast<std::uint8_t*>(ArenaAllocate(0x48));
        std::memcpy(object + 0x40, &registerFormID, sizeof(registerFormID));
        stack.registerObject = object;
    }
    S().stacks.push_back(stack);
    PublishRunning();
}

std::vector<std::uint32_t> RunningLatentStacks() {
    std::lock_guard lock(WorldMutex());
    std::vector<std::uint32_t> ids;
    for (const auto& stack : S().stacks) {
        if (stack.running) {
            ids.push_back(stack.stackID);
        }
    }
    return ids;
}

std::optional<RE::BSScript::Variable> LatentResult(std::uint32_t stackID) {
    std::lock_guard lock(WorldMutex());
    for (const auto& stack : S().stacks) {
        // The first stack with this ID answers, even if the ID was used again later. The result is
        // empty while that stack runs, just as for an unknown ID.
        if (stack.stackID == stackID) {
            return stack.result;
        }
    }
    return std::nullopt;
}

void SetLatentStackArrayNull(std::uint32_t count) {
    std::lock_guard lock(WorldMutex());
    auto* list = S().machine->GetRunningLatentStacks();
    // Only the machine's list changes: RunningLatentStacks still reports the real stacks, and the
    // next start or end of a stack overwrites both fields.
    list->ids = nullptr;
    list->count = count;
}

std::vector<std::uint32_t> DumpedStacks() {
    std::lock_guard lock(WorldMutex());
    // The list grows over successive dumps and is not emptied here, so a stack dumped twice
    // appears twice.
    return S().dumped;
}

} // namespace game::scripts

GAME_AREA(ScriptObjects) {
    using namespace game::scripts;
    using Machine = RE::BSScript::IVirtualMachine;
    game::SetVSlot(kMachineVTableId, Machine::kResetAllBoundObjectsSlot, &ResetAllBoundObjects);
    game::SetVSlot(kMachineVTableId, Machine::kReturnFromLatentSlot, &ReturnFromLatent);
    game::SetVSlot(kMachineVTableId, Machine::kGetObjectBindPolicySlot, &GetObjectBindPolicy);
    game::DefineVTable(kBindPolicyVTableId, 1);
    game::SetVSlot(kBindInterfaceVTableId, RE::BSScript::IObjectBindInterface::kRemoveAllBoundObjectsSlot,
                   &RemoveAllBoundObjects);
    game::DefineFunction(kWriteStackDumpId, &WriteStackDump);
    game::DefineFunction(kDumpStacksBodyId, &DumpStacksBody);
    game::DefineFunction(kDumpAllStacksId, &DumpAllStacks);
    // SetUp looks up the machine and the virtual tables by ID, so it is left to boot rather than
    // run here.
    game::OnBoot(&SetUp, 20);
}
