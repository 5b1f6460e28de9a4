#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

using RoutineId = std::uint64_t;

// What a routine waits for between two steps.
struct WaitSeconds {
    float seconds;
};
struct NextFrame {};
struct NextFixedStep {};
struct WaitUntil {
    std::function<bool()> condition;
};

// A timed routine written as a C++ coroutine:
//     Routine Blink() { while (true) { Toggle(); co_await WaitSeconds{0.5f}; } }
// Started with Component::StartRoutine, it runs at once up to its first wait, then from the frame
// loop's routine step (or right after a physics step for NextFixedStep).
class Routine {
public:
    enum class WaitKind { None, Seconds, Frame, FixedStep, Until };

    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        float waitSeconds = 0;
        std::function<bool()> condition;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(WaitSeconds w) {
            waitKind = WaitKind::Seconds;
            waitSeconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            waitKind = WaitKind::Frame;
            return {};
        }
        std::suspend_always await_transform(NextFixedStep) {
            waitKind = WaitKind::FixedStep;
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            waitKind = WaitKind::Until;
            condition = std::move(w.condition);
            return {};
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    bool Done() const { return !_handle || _handle.done(); }
    void Resume() { _handle.resume(); }
    promise_type& Promise() { return _handle.promise(); }

private:
    explicit Routine(std::coroutine_handle<promise_type> handle) : _handle(handle) {}
    void Reset() {
        if (_handle) {
            _handle.destroy();
            _handle = {};
        }
    }
    std::coroutine_handle<promise_type> _handle;
};

}  // namespace engine
