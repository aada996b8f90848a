#pragma once

// The kit's cast: the game's own run-time type information decides whether an
// object has a component of another class, and where it lies.

#include "REL/Relocation.h"

#include <cstdint>

namespace RE {

inline constexpr std::uint64_t kRTDynamicCastId = 211916;

// The object as the class of toDescriptor, or null. Either descriptor missing
// from the address library gives null, as an object of no known class would.
inline void* RTDynamicCast(const void* object, std::uint64_t fromDescriptor, std::uint64_t toDescriptor) {
    if (object == nullptr) {
        return nullptr;
    }
    auto& ids = REL::IDDatabase::get();
    const auto from = ids.try_id2offset(fromDescriptor);
    const auto to = ids.try_id2offset(toDescriptor);
    if (from == 0 || to == 0) {
        return nullptr;
    }
    const auto base = REL::Module::get().base();
    // The game's routine: (object, offset of its table pointer, source type,
    // target type, whether a failure throws).
    using Fn = void* (*)(const void*, std::int32_t, std::uintptr_t, std::uintptr_t, std::int32_t);
    static const REL::Relocation<Fn> cast{REL::ID(kRTDynamicCastId)};
    return cast(object, 0, base + from, base + to, 0);
}

template <class To> To* RTDynamicCast(const void* object, std::uint64_t fromDescriptor, std::uint64_t toDescriptor) {
    return static_cast<To*>(RTDynamicCast(object, fromDescriptor, toDescriptor));
}

} // namespace RE
