/*
 * Runs an application without a window for a set number of frames and checks the count, the game
 * time and the stop flag.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "HeadlessLoop.h"
#include "engine/app/Application.h"

namespace client {
namespace {

engine::AppConfig TestConfig() {
    engine::AppConfig config;
    config.dataDir = std::filesystem::temp_directory_path() / "game_client_headless_loop_test";
    config.contentDir = config.dataDir / "content";
    // A manual clock keeps the test apart from real time.
    config.clock = std::make_shared<engine::ManualClock>();
    return config;
}

TEST(HeadlessLoop, RunsTheAskedFramesAtTheFixedFrameTimeAndStopsWhenTold) {
    engine::Application app(TestConfig());
    std::atomic<bool> stop{false};
    EXPECT_EQ(HeadlessLoop(app).Run(3, stop), 3u);
    EXPECT_EQ(app.Time().frameCount, 3u);
    // Three frames must add up to three fixed frame times, however fast they ran.
    EXPECT_NEAR(app.Time().time, 3 * HeadlessLoop::FrameSeconds, 1e-6);
    stop = true;
    EXPECT_EQ(HeadlessLoop(app).Run(0, stop), 0u) << "a stop asked before the start runs no frame";
}

}  // namespace
}  // namespace client
