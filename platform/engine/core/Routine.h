#pragma once
// Routines: functions that wait in game time without blocking the frame.
//
//     Routine refresh() { while (true) { updateText(); co_await Wait{1.0f}; } }
//     ...  startRoutine(refresh());
//
// A routine runs up to its first wait at once, then resumes in the frame's routine phase once its wait is
// over. It stops with its owner (destroyed or deactivated) and never outlives the scene.
#include <coroutine>
#include <cstdint>
#include <exception>

namespace sky {

class Routine {
  public:
    struct promise_type {
        double resumeAt = 0;  // game time
        bool nextFrame = false;
        int64_t frame = 0;  // the frame it last waited in; it resumes in a later one
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

  private:
    Handle h_;
};

// co_await Wait{seconds}: resume once that much game time has passed (0: the next frame).
struct Wait {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace sky
