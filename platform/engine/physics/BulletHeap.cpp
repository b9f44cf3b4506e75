/*
 * Serves Bullet's allocation hooks from free lists, one for each of four block sizes, and passes
 * larger requests to malloc. An empty list is refilled by cutting up a new slab, and a freed block
 * goes back to the list of the slab its address falls in. One mutex guards the lists and the slab
 * table; the counter and the watcher are atomics, since large requests touch them without the
 * lock. Slabs are never given back to the system.
 */
#include "platform/engine/physics/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SKY_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define SKY_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define SKY_POISON(p, n) ((void)(p), (void)(n))
#define SKY_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace sky {

namespace {

// Bullet asks for its aligned pieces with up to 23 bytes of its own on top: a proxy or a tree node fits
// the second class.
constexpr std::array<std::size_t, 4> kSizes = {64, 128, 256, 512};
constexpr std::size_t kSlabBytes = 64 * 1024;

struct Slab {
    char* begin;
    char* end;
    int size;  // index into kSizes
};

// Lives in the first bytes of a free block itself, so the lists need no memory of their own.
struct FreeBlock {
    FreeBlock* next;
};

struct Heap {
    std::mutex lock;
    std::array<FreeBlock*, kSizes.size()> free{};
    std::vector<Slab> slabs;  // by address
    std::atomic<uint64_t> system{0};
    std::atomic<void (*)(std::size_t)> watcher{nullptr};

    // Also called by grow with the lock held, so a watcher must not allocate through Bullet: the
    // mutex is not recursive.
    void* fromSystem(std::size_t n) {
        system.fetch_add(1, std::memory_order_relaxed);
        if (auto* w = watcher.load(std::memory_order_relaxed)) w(n);
        return std::malloc(n);
    }

    // A new slab cut into blocks of one size, all on that size's list.
    bool grow(int size) {
        auto* mem = static_cast<char*>(fromSystem(kSlabBytes));
        if (!mem) return false;
        const Slab s{mem, mem + kSlabBytes, size};
        slabs.insert(std::upper_bound(slabs.begin(), slabs.end(), s,
                                      [](const Slab& a, const Slab& b) { return a.begin < b.begin; }),
                     s);
        const std::size_t n = kSizes[size];
        // Runs from the last block to the first, so the list hands out ascending addresses. A slab
        // of 128-byte blocks gives 512 of them.
        for (char* p = mem + kSlabBytes - n; p >= mem; p -= n) {
            auto* b = reinterpret_cast<FreeBlock*>(p);
            b->next = free[size];
            free[size] = b;
            SKY_POISON(p + sizeof(FreeBlock), n - sizeof(FreeBlock));
        }
        return true;
    }

    // Finds the first slab that begins after p and steps back one; p belongs to that slab only if
    // it lies before its end. Needs the lock, as grow may move the table.
    const Slab* slabOf(const void* p) const {
        const char* c = static_cast<const char*>(p);
        auto it = std::upper_bound(slabs.begin(), slabs.end(), c,
                                   [](const char* x, const Slab& s) { return x < s.begin; });
        if (it == slabs.begin()) return nullptr;
        --it;
        return c < it->end ? &*it : nullptr;
    }
};

Heap& heap() {
    static auto* h = new Heap;  // never destroyed: Bullet objects that outlive main still free into it
    return *h;
}

void* allocate(std::size_t n) {
    Heap& h = heap();
    // Picks the smallest class that fits: 100 bytes takes a 128-byte block, 513 goes to the
    // system.
    const auto* cls = std::lower_bound(kSizes.begin(), kSizes.end(), n);
    if (cls == kSizes.end()) return h.fromSystem(n);
    const int size = static_cast<int>(cls - kSizes.begin());
    std::lock_guard<std::mutex> guard(h.lock);
    if (!h.free[size] && !h.grow(size)) return nullptr;
    FreeBlock* b = h.free[size];
    SKY_UNPOISON(reinterpret_cast<char*>(b) + sizeof(FreeBlock), kSizes[size] - sizeof(FreeBlock));
    h.free[size] = b->next;
    return b;
}

void release(void* p) {
    if (!p) return;
    Heap& h = heap();
    {
        std::lock_guard<std::mutex> guard(h.lock);
        // The hook passes no size, so the address alone tells a pooled block from a malloc one.
        if (const Slab* s = h.slabOf(p)) {
            auto* b = static_cast<FreeBlock*>(p);
            b->next = h.free[s->size];
            h.free[s->size] = b;
            SKY_POISON(static_cast<char*>(p) + sizeof(FreeBlock), kSizes[s->size] - sizeof(FreeBlock));
            return;
        }
    }
    std::free(p);  // a large block, or one from before the hooks
}

}  // namespace

void BulletHeap::install() {
    static const bool done = [] {
        heap();
        btAlignedAllocSetCustom(allocate, release);
        return true;
    }();
    (void)done;
}

uint64_t BulletHeap::systemAllocations() {
    return heap().system.load(std::memory_order_relaxed);
}

void BulletHeap::setWatcher(void (*watcher)(std::size_t)) {
    heap().watcher.store(watcher, std::memory_order_relaxed);
}

}  // namespace sky
