#pragma once

// The game's own lock beside the data it guards, taken and released only
// through the game's two functions, so the plugin excludes the game's threads
// exactly as they exclude each other.

#include "RE/BSLock.h"

void TakeGameLock(RE::BSSpinLock* lock);
void ReleaseGameLock(RE::BSSpinLock* lock);

// Holds the lock of a guarded pair (a pointer with its lock 8 bytes after it)
// for one scope; released on every way out of the scope.
class ScopedGameLock {
  public:
    explicit ScopedGameLock(void* guardedPair);
    ~ScopedGameLock();
    // A copy would release the game's lock a second time.
    ScopedGameLock(const ScopedGameLock&) = delete;
    ScopedGameLock& operator=(const ScopedGameLock&) = delete;

    // The guarded pointer, read while the lock is held.
    template <class T> T* get() const { return *static_cast<T* const*>(guardedPair_); }

  private:
    RE::BSSpinLock* lock_ = nullptr;
    void* guardedPair_ = nullptr;
};
