#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "harness/GameHarness.h"

namespace game::testing {

// Steps frames until a condition holds that waits on a real loopback server: bounded by real time,
// since the answer comes from another thread.
inline bool StepUntilAnswered(GameHarness& h, const std::function<bool()>& condition, int seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        h.Step();
        std::this_thread::yield();
    }
    return true;
}

}  // namespace game::testing
