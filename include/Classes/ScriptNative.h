#pragma once

// The form in which the plugin runs a native of the game's script engine
// directly: no virtual machine, stack identifier 0, the object the script
// would call it on, then the script function's own arguments.

#include "Classes/GameContacts.h"
#include "core/RelaxedAtomic.h"

#include <cstdint>

namespace RE::BSScript {
struct IVirtualMachine;
}

// A relaxed atomic argument is passed as the value it holds.
template <class R, std::uint64_t Id, class... Args> R CallScriptNative(Args... args) {
    using Fn = R (*)(RE::BSScript::IVirtualMachine*, std::uint32_t, PlainValueT<Args>...);
    return reinterpret_cast<Fn>(GameAddress<Id>())(nullptr, 0, args...);
}

// The same through an address resolved beforehand (0: resolved here).
template <class R, std::uint64_t Id, class... Args> R CallScriptNativeAt(std::uintptr_t address, Args... args) {
    using Fn = R (*)(RE::BSScript::IVirtualMachine*, std::uint32_t, PlainValueT<Args>...);
    const auto target = address != 0 ? address : GameAddress<Id>();
    return reinterpret_cast<Fn>(target)(nullptr, 0, args...);
}
