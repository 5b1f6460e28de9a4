#pragma once

#include <cstdint>

namespace engine {

struct FrameTime {
    double time = 0;               // seconds of game time since the application started
    float deltaTime = 0;           // seconds of game time in the current frame
    float timeScale = 1;           // game seconds per real second; 0 stops game time
    double unscaledTime = 0;       // real seconds since start: network clocks and remote players
    float unscaledDeltaTime = 0;   // real seconds of the current frame
    float fixedDeltaTime = 0.02f;  // seconds of one physics step
    std::uint64_t frameCount = 0;
    std::uint64_t fixedStepCount = 0;
};

}  // namespace engine
