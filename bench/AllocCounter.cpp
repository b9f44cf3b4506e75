/*
 * Replaces the program's global operator new and delete so that heap allocations can be counted
 * and, on request, traced to stderr. The throwing forms of new go straight to allocate(), the
 * nothrow forms through allocateNothrow(); both bump one shared counter before any memory is
 * requested, so failed requests count too. Bullet's blocks are counted by BulletHeap and reach
 * this code only through a watcher that feeds the same trace. Tracing stays off until armTrace()
 * loads a positive budget, which both kinds of allocation then use up together.
 */
#include "bench/AllocCounter.h"
#include "platform/engine/physics/BulletHeap.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so allocations made by other files' static initializers are counted
// correctly.
std::atomic<uint64_t> g_allocations{0};
std::atomic<int> g_traceLeft{0};
// Per thread, so one thread printing a stack doesn't silence the others.
thread_local bool t_tracing = false;

// The stack of one allocation, while a trace is armed; backtrace() itself may allocate, hence the guard.
void trace(const char* kind, std::size_t size) {
    if (t_tracing || g_traceLeft.load(std::memory_order_relaxed) <= 0) return;
    // Threads can pass the check above together; the value before the decrement decides who gets
    // the last slot. With 1 left and two threads, one sees 1 and prints, the other sees 0 and
    // returns.
    if (g_traceLeft.fetch_sub(1, std::memory_order_relaxed) <= 0) return;
    t_tracing = true;
    void* frames[40];
    const int n = backtrace(frames, 40);
    char head[96];
    const int len = std::snprintf(head, sizeof head, "--- %s of %zu bytes\n", kind, size);
    if (len > 0) (void)!write(STDERR_FILENO, head, static_cast<std::size_t>(len));
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
    t_tracing = false;
}

void* allocate(std::size_t size, std::size_t align, bool nothrow) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    trace("new", size);
    // malloc(0) may return null, which the loop below would take for exhaustion.
    if (size == 0) size = 1;
    // aligned_alloc wants the size to be a multiple of the alignment.
    if (align > alignof(std::max_align_t)) size = (size + align - 1) / align * align;
    // A new handler that returns may have freed memory, so the request is tried again until it
    // succeeds, no handler is left or the handler throws.
    for (;;) {
        void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, size) : std::malloc(size);
        if (p) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) {
            if (nothrow) return nullptr;
            throw std::bad_alloc();
        }
        handler();
    }
}

void* allocateNothrow(std::size_t size, std::size_t align) noexcept {
    // The new handler may throw even when nothrow is set, and an exception leaving a noexcept
    // function would terminate the program.
    try {
        return allocate(size, align, true);
    } catch (...) {
        return nullptr;
    }
}

void bulletTaken(std::size_t n) {
    trace("Bullet", n);
}
const bool g_bulletWatched = [] {
    sky::BulletHeap::install();
    sky::BulletHeap::setWatcher(bulletTaken);
    return true;
}();

}  // namespace

namespace sky::bench {

uint64_t allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

uint64_t bulletAllocations() {
    return sky::BulletHeap::systemAllocations();
}

void armTrace() {
    // The environment is read once, but the full budget is stored on each call, replacing whatever
    // was left.
    static const int asked = [] {
        const char* v = std::getenv("SKYHOOK_ALLOC_TRACE");
        return v ? std::atoi(v) : 0;
    }();
    g_traceLeft.store(asked, std::memory_order_relaxed);
}

}  // namespace sky::bench

// Not above allocate()'s threshold, so these requests take the malloc path.
constexpr std::size_t kPlain = alignof(std::max_align_t);

void* operator new(std::size_t n) {
    return allocate(n, kPlain, false);
}
void* operator new[](std::size_t n) {
    return allocate(n, kPlain, false);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return allocateNothrow(n, kPlain);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return allocateNothrow(n, kPlain);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return allocate(n, std::size_t(a), false);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return allocate(n, std::size_t(a), false);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateNothrow(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateNothrow(n, std::size_t(a));
}

// Every delete form can use free() because allocate() takes blocks only from malloc or
// aligned_alloc; another source there would need matching changes here.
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
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
