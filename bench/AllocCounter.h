#pragma once

#include <cstdint>

// Counts every heap allocation made through global operator new (all forms, any thread), and apart from
// them the blocks Bullet takes from the system heap (through BulletHeap, past its free lists).
// AllocCounter.cpp replaces the global operators; it is linked into skyhook_bench only.
// skyhook_bench's main() is BENCHMARK_MAIN() in CoreBench.cpp: other bench files need none.
//
// SKYHOOK_ALLOC_TRACE=N in the environment prints to stderr the stacks of the first N allocations (of
// either kind) made after an AllocScope was opened or reset: where a warm frame still allocates.
namespace sky::bench {

// Allocations through operator new since the program started.
uint64_t allocations();
// Blocks Bullet took from the system heap since the program started.
uint64_t bulletAllocations();
// Starts printing stacks, when SKYHOOK_ALLOC_TRACE asks for them.
void armTrace();

// Allocations made since this scope was opened (or last reset).
struct AllocScope {
    AllocScope() : start_(allocations()), bulletStart_(bulletAllocations()) { armTrace(); }
    uint64_t count() const { return allocations() - start_; }
    uint64_t bulletCount() const { return bulletAllocations() - bulletStart_; }
    void reset() {
        start_ = allocations();
        bulletStart_ = bulletAllocations();
        armTrace();
    }

  private:
    uint64_t start_, bulletStart_;
};

}  // namespace sky::bench
