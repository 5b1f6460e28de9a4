/*
 * Paces a loop by sleeping until a due time and measuring the real time between wake-ups.
 */
#include "StepPacer.h"

#include <algorithm>

namespace client {

SteadyPacer::SteadyPacer(float stepsPerSecond)
    : _period(
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(1.0f / stepsPerSecond))),
      _due(Clock::now() + _period),
      _last(Clock::now()) {}

std::optional<float> SteadyPacer::WaitForStep(std::stop_token stop) {
    std::unique_lock lock(_mutex);
    _wake.wait_until(lock, stop, _due, [] { return false; });  // nothing but a stop request wakes it early
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    const Clock::time_point now = Clock::now();
    const float seconds = std::chrono::duration<float>(now - _last).count();
    _last = now;
    // With a 20 ms period and a step due at 100, waking at 101 sets 120; waking at 150 sets 150,
    // so missed steps are dropped.
    _due = std::max(_due + _period, now);
    return std::min(seconds, MaxStepSeconds);
}

}  // namespace client
