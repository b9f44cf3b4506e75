#pragma once
// Baseline and measured code timed in turns: each benchmark iteration times a block of the baseline, then
// a block of ours, on the same world, so a busy machine's drift hits both alike. Figures are medians of the
// per-call time of each block.
#include <algorithm>
#include <chrono>
#include <vector>

namespace sky::bench {

class Turns {
  public:
    explicit Turns(int perBlock = 1) : perBlock_(perBlock) {
        base_.reserve(1 << 16);
        ours_.reserve(1 << 16);
    }

    // One round: `base` then `ours`, each called perBlock times.
    template <class B, class O>
    void round(B&& base, O&& ours) {
        base_.push_back(time(base));
        ours_.push_back(time(ours));
    }

    double baseNs() const { return median(base_); }
    double oursNs() const { return median(ours_); }
    double ratio() const { return oursNs() / baseNs(); }
    size_t calls() const { return ours_.size() * static_cast<size_t>(perBlock_); }

  private:
    using Clock = std::chrono::steady_clock;
    template <class F>
    double time(F& f) {
        const auto t0 = Clock::now();
        for (int i = 0; i < perBlock_; ++i) f();
        return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / perBlock_;
    }
    static double median(std::vector<double> v) {
        if (v.empty()) return 0;
        auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
        std::nth_element(v.begin(), mid, v.end());
        return *mid;
    }
    int perBlock_;
    std::vector<double> base_, ours_;
};

}  // namespace sky::bench
