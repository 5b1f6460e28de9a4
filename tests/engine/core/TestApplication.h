/*
 * Gives a test a working application with its own folder on disk and a clock the test can set. The
 * constructor makes the folder first, then points the application at it; the destructor undoes
 * this in reverse. Tests reach the engine through the dereference operators and drive it with
 * Frames, which runs whole steps of a fixed length.
 */
#pragma once

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/Application.h"

namespace enginetest {

// An application over a fresh data folder of its own, removed afterwards, with a manual clock.
class TestApplication {
public:
    // Members are initialised in declaration order, and _dir comes last, so clock and app are
    // filled in the body, where the folder path is ready to use.
    explicit TestApplication(std::filesystem::path contentDir = {}) : _dir(FreshDir(this)) {
        clock = std::make_shared<engine::ManualClock>();
        app = std::make_unique<engine::Application>(engine::AppConfig{
            .dataDir = _dir / "data",
            .contentDir = contentDir.empty() ? _dir / "content" : contentDir,
            .seed = 1,
            .clock = clock,
            .device = nullptr,
        });
    }
    TestApplication(const TestApplication&) = delete;
    TestApplication& operator=(const TestApplication&) = delete;
    ~TestApplication() {
        // The application goes before its folder, so that nothing is deleted under a live one.
        app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }

    engine::Application& operator*() { return *app; }
    engine::Application* operator->() { return app.get(); }
    const std::filesystem::path& Dir() const { return _dir; }
    std::filesystem::path DataDir() const { return _dir / "data"; }

    void Frames(int count, float dt = 1.0f / 60) {
        for (int i = 0; i < count; ++i) {
            app->Step(dt);
        }
    }

    std::shared_ptr<engine::ManualClock> clock;
    std::unique_ptr<engine::Application> app;

private:
    // Named after the test and this object, so several applications of one test keep apart.
    static std::filesystem::path FreshDir(const void* self) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "engine";
        for (char& c : name) {
            // Names of parameterised tests contain slashes, which would otherwise split the name
            // into nested folders.
            if (c == '/') {
                c = '_';
            }
        }
        auto dir = std::filesystem::temp_directory_path() /
                   ("engine_tests_" + std::to_string(::getpid()) + "_" + name + "_" +
                    std::to_string(reinterpret_cast<std::uintptr_t>(self)));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir;
    }

    std::filesystem::path _dir;
};

}  // namespace enginetest
