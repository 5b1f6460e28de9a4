#include "HeadlessLoop.h"

#include <chrono>
#include <thread>

#include "engine/app/Application.h"

namespace client {

std::uint64_t HeadlessLoop::Run(std::uint64_t maxFrames, const std::atomic<bool>& stop) {
    using Clock = std::chrono::steady_clock;
    const auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(FrameSeconds));
    auto next = Clock::now();
    std::uint64_t frames = 0;
    while ((maxFrames == 0 || frames < maxFrames) && !stop.load()) {
        _app.Step(FrameSeconds);
        ++frames;
        next += frame;
        // After a stall, start afresh rather than run a burst of frames to catch up.
        const auto now = Clock::now();
        if (next < now) {
            next = now;
        }
        std::this_thread::sleep_until(next);
    }
    return frames;
}

}  // namespace client
