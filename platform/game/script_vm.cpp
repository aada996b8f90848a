// The simulated script virtual machine and its method dispatch.

#include "ScriptEngine.h"

#include "Game.h"
#include "ScriptObjects.h"
#include "Ships.h"
#include "World.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace game::scripts {

namespace {

// The world's script that makes an array, and its event.
constexpr const char* kArrayScript = "ArrayScript";
constexpr const char* kArrayMethod = "OnInit";

// One shared instance, reached through E(). A dispatched call enters either queued or refused, and
// RunQueued moves the queued ones to ran. The lists are read and changed under WorldMutex.
struct Engine {
    std::map<std::pair<std::string, std::string>, Method> methods;
    std::vector<QueuedCall> queued;
    std::vector<QueuedCall> ran;
    std::vector<std::string> refused;
    std::vector<std::optional<std::uint32_t>> arrays;
    bool leaveCallback = false;
    bool handlePolicy = false;
    RE::BSScript::IVirtualMachine* machine = nullptr;
    // Doubles as the policy object itself: HandlePolicySlot hands out the address of this field,
    // so its value, a vtable pointer, is the first word the caller sees.
    void** policy = nullptr;
};

Engine& E() {
    static Engine engine;
    return engine;
}

// A null string reads as empty, so the method lookup in DispatchMethodCall needs no null test of
// its own.
std::string Text(const RE::BSFixedString* s) {
    return s != nullptr ? std::string(s->c_str()) : std::string();
}

void DestroyCallback(RE::BSScript::IStackCallbackFunctor* functor) {
    Record(kCallbackDestroyedId, {Arg(functor)});
}

// Queues the call instead of running it, so true means accepted, not done; the method runs at the
// next RunQueued. False means the call went to refused and will not run.
bool DispatchMethodCall(RE::BSScript::IVirtualMachine* vm, std::uint64_t handle, const RE::BSFixedString* scriptName,
                        const RE::BSFixedString* methodName, const RE::BSScript::IFunctionArguments* args,
                        RE::BSScript::StackCallbackPointer* callback, std::uint32_t flags) {
    QueuedCall call;
    call.handle = handle;
    call.script = Text(scriptName);
    call.method = Text(methodName);
    RE::BSScript::Variable storage[16] = {};
    // The array starts with size 0 over the 16 variables of storage. Packing sets the size, and
    // just that many are copied: three arguments leave call.args with three entries, not 16.
    RE::BSScript::ArgumentArray array{storage, 0, 16};
    const bool packed = args != nullptr && args->Pack(&array);
    if (packed) {
        call.args.assign(storage, storage + array.size);
    }
    Record(kDispatchRecordId, {Arg(vm), handle, Arg(scriptName), Arg(methodName), call.args.size(), flags});
    std::lock_guard lock(WorldMutex());
    auto& e = E();
    // Comes before the refusal test, so a refused call leaves a functor in the caller's pointer
    // too. It starts with one reference, the one that pointer holds; its destroy slot leads to
    // DestroyCallback.
    if (callback != nullptr && e.leaveCallback) {
        auto* functor = New<RE::BSScript::IStackCallbackFunctor>();
        functor->vtable = VTable(kCallbackVTableId);
        functor->refCount = 1;
        callback->ptr = functor;
    }
    // Three causes share one answer: a failure asked for, arguments that did not pack (a null args
    // counts as that), or a script and method pair that DefineMethod never received. The entry
    // reads like "ObjectReference.AddItem".
    if (ShouldFail(kDispatchRecordId) || !packed || e.methods.count({call.script, call.method}) == 0) {
        e.refused.push_back(call.script + "." + call.method);
        return false;
    }
    e.queued.push_back(std::move(call));
    return true;
}

// Answers null until SetHandlePolicyPresent(true), because handlePolicy starts out false.
void* HandlePolicySlot(RE::BSScript::IVirtualMachine*) {
    std::lock_guard lock(WorldMutex());
    return E().handlePolicy ? static_cast<void*>(&E().policy) : nullptr;
}

std::uint64_t HandleOfObjectSlot(void*, std::uint32_t type, const void* object) {
    return ObjectHandle(type, object);
}

// The handle names its object below its top 16 bits (the handle policy's form).
void AddItemMethod(const QueuedCall& call) {
    // Arguments that are absent are recorded as 0, so the record has four values whatever the
    // script passed. The third argument is recorded and not used further.
    Record(kAddItemMethodId, {call.handle, call.args.size() > 0 ? call.args[0].value.raw : 0,
                              call.args.size() > 1 ? static_cast<std::uint64_t>(call.args[1].value.i) : 0,
                              call.args.size() > 2 ? static_cast<std::uint64_t>(call.args[2].value.b) : 0});
    if (call.args.size() >= 2 && call.args[0].type == RE::BSScript::Variable::kObject) {
        // The mask keeps the low 48 bits: 0x0031000012345678 gives the address 0x12345678.
        auto* container = reinterpret_cast<RE::TESObjectREFR*>(call.handle & 0xFFFFFFFFFFFFULL);
        ships::AddItem(container, static_cast<RE::TESForm*>(const_cast<void*>(call.args[0].value.p)),
                       call.args[1].value.i);
    }
}

// The script function runs the native the engine registered for it, as
// the lea of its registration loads it (the plugin may have redirected it).
void SetScaleMethod(const QueuedCall& call) {
    const float scale = call.args.empty() ? 0.0f : call.args[0].value.f;
    Record(kSetScaleMethodId, {call.handle, Arg(scale)});
    // Looked up on each call rather than kept, so a redirection made after the call was queued
    // still takes effect. With no target the call stays recorded but nothing runs.
    const auto native = NativeTarget(kSetScaleNativeSiteId, kSetScaleNativeSiteOffset);
    if (native == 0) {
        return;
    }
    // A handle is the object's address under its type in the top 16 bits.
    auto* ref = reinterpret_cast<RE::TESObjectREFR*>(call.handle & 0x0000FFFFFFFFFFFFULL);
    if (!InArena(ref)) {
        return; // a handle of no live object: the machine drops the call
    }
    using Fn = std::uint64_t (*)(RE::BSScript::IVirtualMachine*, std::uint64_t, RE::TESObjectREFR*, float);
    reinterpret_cast<Fn>(native)(E().machine, 0, ref, scale);
}

// The script's "new Int[size]": the machine asks its array creation, which
// refuses sizes past its limit.
void MakeArrayMethod(const QueuedCall& call) {
    // Undoes the signed cast in QueueArrayScript: a size of 0x80000001 travels as a negative
    // integer and comes back unchanged.
    const auto size = call.args.empty() ? 0u : static_cast<std::uint32_t>(call.args[0].value.i);
    using Fn = bool (*)(RE::BSScript::IVirtualMachine*, std::uint32_t);
    const bool made = reinterpret_cast<Fn>(Address(kCreateArrayId))(E().machine, size);
    std::lock_guard lock(WorldMutex());
    // A refused creation adds an empty entry, so the list keeps one entry per run of this method,
    // in order.
    E().arrays.push_back(made ? std::optional<std::uint32_t>(size) : std::nullopt);
}

RE::BSScript::GameVM* TheGameVM() {
    return static_cast<RE::BSScript::GameVM*>(world::GameVM());
}

// The machine lives in the game's VM singleton, which the world sets up first.
void SetUpMachine() {
    static_assert(sizeof(RE::BSScript::GameVM) <= 0x100);
    // The machine is a large object: the plugin reads its list of running
    // latent stacks at 0x3D08.
    constexpr std::size_t kMachineSize = 0x4000;
    auto* machine = static_cast<RE::BSScript::IVirtualMachine*>(ArenaAllocate(kMachineSize));
    std::memset(static_cast<void*>(machine), 0, kMachineSize);
    machine->vtable = VTable(kMachineVTableId);
    E().machine = machine;
    E().policy = VTable(kHandlePolicyVTableId);
    TheGameVM()->impl = machine;
}

} // namespace

// Defining the same pair again replaces the earlier function. A pair has to be defined before it
// is dispatched, or DispatchMethodCall refuses it.
void DefineMethod(const std::string& script, const std::string& method, Method fn) {
    std::lock_guard lock(WorldMutex());
    E().methods[{script, method}] = fn;
}

std::vector<QueuedCall> Queued() {
    std::lock_guard lock(WorldMutex());
    return E().queued;
}

// Runs the calls in the order they were queued and returns how many there were.
int RunQueued() {
    std::vector<QueuedCall> calls;
    {
        std::lock_guard lock(WorldMutex());
        // Takes the whole queue at once, so a method that dispatches further calls adds them to
        // the new, empty queue, and they wait for the next RunQueued instead of growing the list
        // being walked.
        calls.swap(E().queued);
    }
    for (const auto& call : calls) {
        Method fn = nullptr;
        {
            std::lock_guard lock(WorldMutex());
            // operator[] would insert a null function for an unknown pair, so each queued pair
            // must be defined. DispatchMethodCall checks that before queueing, and the pair
            // QueueArrayScript uses is defined at the end of this file.
            fn = E().methods[{call.script, call.method}];
            E().ran.push_back(call);
        }
        // Called with the lock released, because methods such as MakeArrayMethod take WorldMutex
        // themselves. The call is already in ran by then.
        fn(call);
    }
    return static_cast<int>(calls.size());
}

std::vector<std::string> Refused() {
    std::lock_guard lock(WorldMutex());
    return E().refused;
}

std::vector<QueuedCall> Ran() {
    std::lock_guard lock(WorldMutex());
    return E().ran;
}

// Puts the call straight into the queue, past DispatchMethodCall: it is neither recorded as a
// dispatch nor open to refusal. The array is made when RunQueued reaches it.
void QueueArrayScript(std::uint32_t size) {
    QueuedCall call;
    call.script = kArrayScript;
    call.method = kArrayMethod;
    call.args.push_back(RE::BSScript::Variable::Of(static_cast<std::int32_t>(size)));
    std::lock_guard lock(WorldMutex());
    E().queued.push_back(std::move(call));
}

std::vector<std::optional<std::uint32_t>> MadeArrays() {
    std::lock_guard lock(WorldMutex());
    return E().arrays;
}

// Clears or restores the singleton's pointer alone. E().machine keeps the address, which is what
// lets a later true bring the same machine back.
void SetMachinePresent(bool present) {
    std::lock_guard lock(WorldMutex());
    TheGameVM()->impl = present ? E().machine : nullptr;
}

void SetHandlePolicyPresent(bool present) {
    std::lock_guard lock(WorldMutex());
    E().handlePolicy = present;
}

void SetLeaveCallback(bool leave) {
    std::lock_guard lock(WorldMutex());
    E().leaveCallback = leave;
}

} // namespace game::scripts

GAME_AREA(ScriptMachine) {
    using namespace game::scripts;
    game::SetVSlot(kMachineVTableId, RE::BSScript::IVirtualMachine::kDispatchMethodCallSlot, &DispatchMethodCall);
    game::SetVSlot(kMachineVTableId, kHandlePolicySlot, &HandlePolicySlot);
    game::SetVSlot(kHandlePolicyVTableId, kHandleOfObjectSlot, &HandleOfObjectSlot);
    game::SetVSlot(kCallbackVTableId, RE::BSScript::IStackCallbackFunctor::kDestroySlot, &DestroyCallback);
    DefineMethod("ObjectReference", "AddItem", &AddItemMethod);
    DefineMethod("ObjectReference", "SetScale", &SetScaleMethod);
    DefineMethod(kArrayScript, kArrayMethod, &MakeArrayMethod);
    game::OnBoot(&SetUpMachine, 10);
}
