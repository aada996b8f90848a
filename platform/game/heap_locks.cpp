// The game's memory manager and the write side of its locks.

#include "Game.h"
#include "World.h"

namespace {

constexpr std::uint64_t kMemoryManagerId = 33961;
constexpr std::uint64_t kAllocateId = 33962;
constexpr std::uint64_t kWriteLockTakeId = 34125;
constexpr std::uint64_t kWriteLockReleaseId = 34257;

struct MemoryManager {
    std::uint8_t data[0x40];
};
MemoryManager* g_manager = nullptr;

MemoryManager* GetMemoryManager() {
    game::Record(kMemoryManagerId);
    return g_manager;
}

void* Allocate(MemoryManager* manager, std::size_t size, std::uint32_t alignment, bool aligned) {
    game::Record(kAllocateId, {game::Arg(manager), size, alignment, aligned ? 1U : 0U});
    if (manager == nullptr || size == 0 || game::ShouldFail(kAllocateId)) {
        return nullptr;
    }
    // The heap hands out memory as it finds it, not cleared.
    auto* block = static_cast<std::uint8_t*>(game::ArenaAllocate(size, alignment > 16 ? alignment : 16));
    std::memset(block, 0xA5, size);
    return block;
}

// Writers exclude readers and other writers alike, as the one owner of the lock.
void TakeWriteLock(RE::BSSpinLock* lock) {
    game::Record(kWriteLockTakeId, {game::Arg(lock)});
    game::world::TakeLock(lock);
}

void ReleaseWriteLock(RE::BSSpinLock* lock) {
    game::Record(kWriteLockReleaseId, {game::Arg(lock)});
    game::world::ReleaseLock(lock);
}

void CreateManager() {
    g_manager = game::New<MemoryManager>();
}

} // namespace

GAME_AREA(HeapAndLocks) {
    game::DefineFunction(kMemoryManagerId, &GetMemoryManager);
    game::DefineFunction(kAllocateId, &Allocate);
    game::DefineFunction(kWriteLockTakeId, &TakeWriteLock);
    game::DefineFunction(kWriteLockReleaseId, &ReleaseWriteLock);
    game::OnBoot(&CreateManager);
}
