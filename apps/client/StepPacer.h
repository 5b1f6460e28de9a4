#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>

namespace client {

// When a loop on a thread of its own takes its next step, and how long that step is.
class IStepPacer {
public:
    virtual ~IStepPacer() = default;
    // Blocks until the next step is due; its length in seconds, or nothing as soon as stop is requested.
    virtual std::optional<float> WaitForStep(std::stop_token stop) = 0;
};

// Steps at a steady rate of the machine's steady clock. A loop that falls behind is not hurried to
// catch up: its next step comes at once and is as long as the time that passed, up to MaxStepSeconds.
class SteadyPacer final : public IStepPacer {
public:
    static constexpr float MaxStepSeconds = 0.1f;

    explicit SteadyPacer(float stepsPerSecond);
    std::optional<float> WaitForStep(std::stop_token stop) override;

private:
    using Clock = std::chrono::steady_clock;

    Clock::duration _period;
    Clock::time_point _due;   // of the next step
    Clock::time_point _last;  // when the last step began
    std::mutex _mutex;        // only for the wait, which a stop request cuts short
    std::condition_variable_any _wake;
};

}  // namespace client
