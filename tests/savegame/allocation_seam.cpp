/*
 * Replaces the program's global operator new and delete, so allocations made through them pass
 * through Allocate, which can record their sizes and make one fail. The state is global and
 * atomic, so allocations on other threads count too.
 */
#include "AllocationSeam.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};
std::atomic<long> g_failAfter{-1};

void* Allocate(std::size_t size) {
    if (g_watching.load(std::memory_order_relaxed)) {
        std::size_t seen = g_largest.load(std::memory_order_relaxed);
        // A failed exchange reloads seen, so the loop ends once the stored maximum is at least
        // size.
        while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
        }
        // With failAfter 5, five allocations pass and the sixth finds 0 and throws. The counter is
        // then -1, so later ones pass.
        if (g_failAfter.load(std::memory_order_relaxed) >= 0 && g_failAfter.fetch_sub(1) == 0) {
            throw std::bad_alloc();
        }
    }
    // malloc(0) may return null, which would look like an exhausted heap.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

namespace ktest::allocations {

void Watch(long failAfter) {
    g_largest = 0;
    g_failAfter = failAfter;
    g_watching = true;
}

std::size_t Stop() {
    g_watching = false;
    g_failAfter = -1;
    return g_largest.load();
}

} // namespace ktest::allocations

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
