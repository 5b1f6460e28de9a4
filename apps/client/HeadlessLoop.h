#pragma once

#include <atomic>
#include <cstdint>

namespace engine {
class Application;
}

namespace client {

// The game without a window: the same engine frames at a steady 60 per second in real time, so a
// headless player in a room moves at the pace of everyone else.
class HeadlessLoop {
public:
    static constexpr float FrameSeconds = 1.0f / 60.0f;

    explicit HeadlessLoop(engine::Application& app) : _app(app) {}

    // Runs maxFrames frames (0: until stop becomes true); the number of frames run.
    std::uint64_t Run(std::uint64_t maxFrames, const std::atomic<bool>& stop);

private:
    engine::Application& _app;
};

}  // namespace client
