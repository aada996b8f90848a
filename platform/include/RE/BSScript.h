#pragma once

// The game's script virtual machine as the plugin reaches it: the VM
// singleton, the machine's method dispatch by script and method name, the
// script values its arguments travel in, and the kit's argument packer.

#include "RE/BSFixedString.h"
#include "RE/Offsets.h"
#include "REL/Relocation.h"

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

namespace RE {

struct TESForm;

namespace BSScript {

// One script value.
struct Variable {
    enum Type : std::uint32_t {
        kNone = 0,
        kObject = 1, // a form, named by its pointer here
        kString = 2,
        kInt = 3,
        kFloat = 4,
        kBool = 5,
    };

    std::uint32_t type; // 0x00
    std::uint32_t pad04;
    union {
        std::int32_t i;
        float f;
        bool b;
        const void* p;
        std::uint64_t raw;
    } value; // 0x08

    static Variable Of(TESForm* form) {
        Variable v{kObject, 0, {}};
        v.value.p = form;
        return v;
    }
    static Variable Of(std::int32_t i) {
        Variable v{kInt, 0, {}};
        v.value.i = i;
        return v;
    }
    static Variable Of(float f) {
        Variable v{kFloat, 0, {}};
        v.value.f = f;
        return v;
    }
    static Variable Of(bool b) {
        Variable v{kBool, 0, {}};
        v.value.b = b;
        return v;
    }
};
RE_OFFSET(Variable, type, 0x00)
RE_OFFSET(Variable, value, 0x08)
static_assert(sizeof(Variable) == 0x10);

// The machine's argument array: storage the machine owns, filled by a packer.
struct ArgumentArray {
    Variable* data;         // 0x00
    std::uint32_t size;     // 0x08
    std::uint32_t capacity; // 0x0C
};
RE_OFFSET(ArgumentArray, data, 0x00)
RE_OFFSET(ArgumentArray, size, 0x08)
RE_OFFSET(ArgumentArray, capacity, 0x0C)

// What hands a call's arguments to the machine: slot 1 of its table packs
// them into the machine's array (slot 0 is its destructor).
struct IFunctionArguments {
    static constexpr std::size_t kPackSlot = 1;
    using PackFn = bool (*)(const IFunctionArguments*, ArgumentArray*);

    void** vtable; // 0x00

    bool Pack(ArgumentArray* out) const { return reinterpret_cast<PackFn>(vtable[kPackSlot])(this, out); }
};

// What the machine calls back when a call finishes; reference counted, and
// destroyed through slot 0 of its table when the count reaches zero.
struct IStackCallbackFunctor {
    static constexpr std::size_t kDestroySlot = 0;

    void** vtable;          // 0x00
    std::uint32_t refCount; // 0x08
    std::uint32_t pad0C;
};
RE_OFFSET(IStackCallbackFunctor, refCount, 0x08)

// The kit's counted pointer to a callback.
struct StackCallbackPointer {
    IStackCallbackFunctor* ptr = nullptr;

    StackCallbackPointer() = default;
    StackCallbackPointer(const StackCallbackPointer&) = delete;
    StackCallbackPointer& operator=(const StackCallbackPointer&) = delete;
    ~StackCallbackPointer() { reset(); }

    void reset() {
        if (ptr != nullptr) {
            IStackCallbackFunctor* p = ptr;
            ptr = nullptr;
            if (p->refCount == 0 || --p->refCount == 0) {
                using Fn = void (*)(IStackCallbackFunctor*);
                reinterpret_cast<Fn>(p->vtable[IStackCallbackFunctor::kDestroySlot])(p);
            }
        }
    }
};
static_assert(sizeof(StackCallbackPointer) == 8);

namespace detail {

// The packer of one argument list: its arguments copied, and a table of its
// own for the machine to call.
template <class... Args> struct FunctionArguments : IFunctionArguments {
    std::tuple<Args...> args;

    explicit FunctionArguments(Args... a) : IFunctionArguments{Table()}, args(std::move(a)...) {}

    static bool PackImpl(const IFunctionArguments* self, ArgumentArray* out) {
        const auto* me = static_cast<const FunctionArguments*>(self);
        if (out == nullptr || out->data == nullptr || out->capacity < sizeof...(Args)) {
            return false;
        }
        std::uint32_t i = 0;
        std::apply([&](const auto&... a) { ((out->data[i++] = Variable::Of(a)), ...); }, me->args);
        out->size = i;
        return true;
    }
    static void DestroyImpl(IFunctionArguments*) {}

    static void** Table() {
        static void* table[2] = {reinterpret_cast<void*>(&DestroyImpl), reinterpret_cast<void*>(&PackImpl)};
        return table;
    }
};

} // namespace detail

// What the machine keeps of the script objects bound to handles: its bind
// interface, whose slot 5 unbinds every object of a handle.
struct IObjectBindInterface {
    static constexpr std::size_t kRemoveAllBoundObjectsSlot = 5;
    using RemoveAllFn = void (*)(IObjectBindInterface*, std::uint64_t);

    void** vtable; // 0x00

    void RemoveAllBoundObjects(std::uint64_t handle) {
        reinterpret_cast<RemoveAllFn>(vtable[kRemoveAllBoundObjectsSlot])(this, handle);
    }
};

struct ObjectBindPolicy {
    void** vtable;                       // 0x00
    std::uint8_t pad08[0x8];             // 0x08
    IObjectBindInterface* bindInterface; // 0x10
};
RE_OFFSET(ObjectBindPolicy, bindInterface, 0x10)

// The identifiers of the stacks whose latent native call is still running.
struct RunningLatentStacks {
    std::uint32_t count; // 0x00
    std::uint32_t pad04; // 0x04
    std::uint32_t* ids;  // 0x08
};
RE_OFFSET(RunningLatentStacks, count, 0x00)
RE_OFFSET(RunningLatentStacks, ids, 0x08)

struct IVirtualMachine {
    static constexpr std::size_t kResetAllBoundObjectsSlot = 36;
    static constexpr std::size_t kReturnFromLatentSlot = 51;
    static constexpr std::size_t kGetObjectHandlePolicySlot = 54;
    static constexpr std::size_t kGetObjectBindPolicySlot = 56;
    static constexpr std::size_t kRunningLatentStacksOffset = 0x3D08;
    using ResetAllFn = void (*)(IVirtualMachine*, std::uint64_t);
    using ReturnFromLatentFn = void (*)(IVirtualMachine*, std::uint32_t, const Variable*);
    using BindPolicyFn = ObjectBindPolicy* (*)(IVirtualMachine*);

    // Resets every script object bound to the handle to its initial state.
    void ResetAllBoundObjects(std::uint64_t handle) {
        reinterpret_cast<ResetAllFn>(vtable[kResetAllBoundObjectsSlot])(this, handle);
    }
    // Ends the stack's running latent call with the value.
    void ReturnFromLatent(std::uint32_t stackID, const Variable& value) {
        reinterpret_cast<ReturnFromLatentFn>(vtable[kReturnFromLatentSlot])(this, stackID, &value);
    }
    ObjectBindPolicy* GetObjectBindPolicy() {
        return reinterpret_cast<BindPolicyFn>(vtable[kGetObjectBindPolicySlot])(this);
    }
    RunningLatentStacks* GetRunningLatentStacks() {
        return reinterpret_cast<RunningLatentStacks*>(reinterpret_cast<std::uint8_t*>(this) +
                                                      kRunningLatentStacksOffset);
    }

    // The method dispatch: (machine, object handle, script name, method name,
    // arguments, out callback, flags) -> whether the machine queued the call.
    static constexpr std::size_t kDispatchMethodCallSlot = 0x188 / sizeof(void*);
    using DispatchFn = bool (*)(IVirtualMachine*, std::uint64_t, const BSFixedString*, const BSFixedString*,
                                const IFunctionArguments*, StackCallbackPointer*, std::uint32_t);

    void** vtable; // 0x00

    bool DispatchMethodCall(std::uint64_t handle, const BSFixedString& scriptName, const BSFixedString& methodName,
                            const IFunctionArguments* args, StackCallbackPointer& callback, std::uint32_t flags) {
        return reinterpret_cast<DispatchFn>(vtable[kDispatchMethodCallSlot])(this, handle, &scriptName, &methodName,
                                                                             args, &callback, flags);
    }

    // The kit's template: packs copies of the arguments, in order, and
    // dispatches them.
    template <class... Args>
    bool DispatchMethodCall(std::uint64_t handle, const BSFixedString& scriptName, const BSFixedString& methodName,
                            StackCallbackPointer& callback, Args... args) {
        detail::FunctionArguments<std::remove_cvref_t<Args>...> packer(std::move(args)...);
        return DispatchMethodCall(handle, scriptName, methodName, &packer, callback, 0);
    }
};
static_assert(IVirtualMachine::kDispatchMethodCallSlot == 49);

// The game's VM singleton: the pointer at identifier 878371 points to it.
struct GameVM {
    static constexpr std::uint64_t kSingletonId = 878371;

    std::uint8_t pad00[0xD8]; // 0x00
    IVirtualMachine* impl;    // 0xD8 the script virtual machine

    static GameVM* GetSingleton() {
        static const REL::Relocation<GameVM**> singleton{REL::ID(kSingletonId)};
        return *singleton;
    }
};
RE_OFFSET(GameVM, impl, 0xD8)

} // namespace BSScript
} // namespace RE
