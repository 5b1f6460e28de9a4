#pragma once

#include <cstdint>

namespace engine {

struct FrameTime {
    double time = 0;               // seconds of game time since the application started
    float deltaTime = 0;           // seconds of the current frame
    float fixedDeltaTime = 0.02f;  // seconds of one physics step
    std::uint64_t frameCount = 0;
    std::uint64_t fixedStepCount = 0;
};

}  // namespace engine
