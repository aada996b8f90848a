/*
 * Calls the game's take and release functions by address and pairs them through a scope object.
 */
#include "Helpers/GameLock.h"

#include "Classes/GameContacts.h"

#include <cstdint>

void TakeGameLock(RE::BSSpinLock* lock) {
    using Fn = void (*)(RE::BSSpinLock*);
    REL::Relocation<Fn>{GameAddress<RE::kGameLockTakeId>()}(lock);
}

void ReleaseGameLock(RE::BSSpinLock* lock) {
    using Fn = void (*)(RE::BSSpinLock*);
    REL::Relocation<Fn>{GameAddress<RE::kGameLockReleaseId>()}(lock);
}

// The lock's address is computed from the pair's address alone, so the guarded pointer is not read
// before the lock is held.
ScopedGameLock::ScopedGameLock(void* guardedPair)
    : lock_(reinterpret_cast<RE::BSSpinLock*>(static_cast<std::uint8_t*>(guardedPair) + 8)) {
    TakeGameLock(lock_);
    guardedPair_ = guardedPair;
}

ScopedGameLock::~ScopedGameLock() {
    if (lock_ != nullptr) {
        ReleaseGameLock(lock_);
    }
}
