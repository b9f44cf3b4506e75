#pragma once

#include <cstdint>

// Counts every heap allocation made through global operator new (all forms, any thread).
// AllocCounter.cpp replaces the global operators; it is linked into skyhook_bench only.
// skyhook_bench's main() is BENCHMARK_MAIN() in CoreBench.cpp: other bench files need none.
namespace sky::bench {

// Allocations since the program started.
uint64_t allocations();

// Allocations made since this scope was opened (or last reset).
struct AllocScope {
    AllocScope() : start_(allocations()) {}
    uint64_t count() const { return allocations() - start_; }
    void reset() { start_ = allocations(); }

  private:
    uint64_t start_;
};

}  // namespace sky::bench
