// The game's lock and its string pool: what every other part of the world
// leans on.

#include "World.h"

#include <atomic>
#include <map>
#include <string>
#include <thread>

namespace game::world {

namespace {

// Releases that ReleaseLock turned down, from a thread that did not own the lock or on a count
// already at zero.
std::atomic<int> g_unbalanced{0};
// Starts at 1 because an owningThread of 0 marks a free lock. A thread with token 0 would seem to
// own a free lock.
std::atomic<std::uint32_t> g_nextThreadToken{1};

std::uint32_t ThreadToken() {
    // Drawn once per thread, on its first call, so TakeLock can tell a second take by the same
    // thread from a rival's.
    thread_local const std::uint32_t token = g_nextThreadToken++;
    return token;
}

void TakeLockImpl(RE::BSSpinLock* lock) {
    // Recorded before the wait, so the call shows even while the thread is still waiting for the
    // lock.
    Record(RE::kGameLockTakeId, {Arg(lock)});
    TakeLock(lock);
}

void ReleaseLockImpl(RE::BSSpinLock* lock) {
    Record(RE::kGameLockReleaseId, {Arg(lock)});
    ReleaseLock(lock);
}

struct PoolEntry {
    RE::BSStringPoolEntry* entry = nullptr;
    int count = 0;
};

// The pool maps a text to its one entry and use count. std::less<> lets find take a string_view
// without building a std::string. Callers hold WorldMutex.
std::map<std::string, PoolEntry, std::less<>>& Pool() {
    static std::map<std::string, PoolEntry, std::less<>> pool;
    return pool;
}

RE::BSStringPoolEntry* NewEntry(std::string_view text) {
    // The text lies right behind the header: "abc" asks for the header plus 4 bytes and stores a
    // length of 3.
    auto* entry = static_cast<RE::BSStringPoolEntry*>(ArenaAllocate(sizeof(RE::BSStringPoolEntry) + text.size() + 1));
    entry->length = static_cast<std::uint32_t>(text.size());
    std::memcpy(reinterpret_cast<char*>(entry) + sizeof(RE::BSStringPoolEntry), text.data(), text.size());
    return entry;
}

RE::BSStringPoolEntry* InternImpl(const char* text, std::uint32_t flags) {
    Record(RE::detail::kFixedStringInternId, {Arg(text), flags});
    return text != nullptr ? Intern(text) : nullptr;
}

void ReleaseImpl(RE::BSStringPoolEntry* entry) {
    Record(RE::detail::kFixedStringReleaseId, {Arg(entry)});
    std::lock_guard lock(WorldMutex());
    // Counts are kept by text, so the entry is first resolved to its leaf. Null, or an entry with
    // no leaf, changes nothing.
    const auto* leaf = entry != nullptr ? entry->leaf() : nullptr;
    if (leaf == nullptr) {
        return;
    }
    const auto it = Pool().find(std::string_view(leaf->text(), leaf->length));
    // The count stops at zero and the entry stays in the pool, so interning the same text later
    // gives the same pointer.
    if (it != Pool().end() && it->second.count > 0) {
        --it->second.count;
    }
}

} // namespace

void TakeLock(RE::BSSpinLock* lock) {
    std::atomic_ref<std::uint32_t> owner(lock->owningThread);
    const std::uint32_t me = ThreadToken();
    // A thread that already owns the lock only raises the count. No other thread gets past the
    // exchange below meanwhile, so a plain increment is enough.
    if (owner.load() == me) {
        ++lock->lockCount;
        return;
    }
    std::uint32_t expected = 0;
    while (!owner.compare_exchange_weak(expected, me)) {
        // A failed exchange writes the owner it saw into expected. Without the reset, the next try
        // would match that owner's token and take the lock from it.
        expected = 0;
        std::this_thread::yield();
    }
    lock->lockCount = 1;
}

void ReleaseLock(RE::BSSpinLock* lock) {
    std::atomic_ref<std::uint32_t> owner(lock->owningThread);
    if (owner.load() != ThreadToken() || lock->lockCount == 0) {
        ++g_unbalanced;
        return;
    }
    // Taken twice, the lock is still held after the first release (2 to 1). Only the release that
    // reaches 0 frees it for other threads.
    if (--lock->lockCount == 0) {
        owner.store(0);
    }
}

bool IsLockHeld(const RE::BSSpinLock* lock) {
    // Tells whether any thread holds the lock, not whether the caller does.
    return std::atomic_ref<std::uint32_t>(const_cast<RE::BSSpinLock*>(lock)->owningThread).load() != 0;
}

int UnbalancedReleases() {
    return g_unbalanced.load();
}

RE::BSStringPoolEntry* Intern(std::string_view text) {
    if (text.empty()) {
        return nullptr;
    }
    std::lock_guard lock(WorldMutex());
    auto it = Pool().find(text);
    if (it == Pool().end()) {
        // A new entry starts at 0 and shares the increment below, so the first Intern gives 1 and
        // the second 2.
        it = Pool().emplace(std::string(text), PoolEntry{NewEntry(text), 0}).first;
    }
    ++it->second.count;
    return it->second.entry;
}

// Makes a new shallow entry on each call, but the count raised is that of the shared leaf. Empty
// text gives an entry with a null leaf and length 0.
RE::BSStringPoolEntry* InternShallow(std::string_view text) {
    auto* leaf = Intern(text);
    auto* shallow = static_cast<RE::BSStringPoolEntry*>(ArenaAllocate(sizeof(RE::BSStringPoolEntry)));
    shallow->right = leaf;
    shallow->flags = RE::BSStringPoolEntry::kShallow;
    shallow->length = leaf != nullptr ? leaf->length : 0;
    return shallow;
}

int PoolCount(std::string_view text) {
    std::lock_guard lock(WorldMutex());
    const auto it = Pool().find(text);
    // 0 stands both for a text that was never interned and for one whose uses were all released.
    return it == Pool().end() ? 0 : it->second.count;
}

void SetFixedString(RE::BSFixedString& target, std::string_view text) {
    *reinterpret_cast<RE::BSStringPoolEntry**>(&target) = Intern(text);
}

} // namespace game::world

GAME_AREA(WorldBase) {
    using namespace game::world;
    game::DefineFunction(RE::kGameLockTakeId, &TakeLockImpl);
    game::DefineFunction(RE::kGameLockReleaseId, &ReleaseLockImpl);
    game::DefineFunction(RE::detail::kFixedStringInternId, &InternImpl);
    game::DefineFunction(RE::detail::kFixedStringReleaseId, &ReleaseImpl);
}
