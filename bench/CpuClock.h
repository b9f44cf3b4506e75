#pragma once
// The calling thread's CPU time: what a frame costs on its core, without the time other programs of a busy
// machine took that core away from it.
#include <ctime>

namespace sky::bench {

inline double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace sky::bench
