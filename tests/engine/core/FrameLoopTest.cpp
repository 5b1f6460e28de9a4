#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TestApplication.h"

namespace {

using enginetest::TestApplication;

struct Recorder : engine::IFrameSystem {
    std::vector<std::string>* log = nullptr;
    std::string name;
    void BeginFrame(engine::Application&) override { log->push_back(name + ".begin"); }
    void FixedStep(engine::Application&, float dt) override {
        EXPECT_FLOAT_EQ(dt, 0.02f);
        log->push_back(name + ".fixed");
    }
    void EndFrame(engine::Application&) override { log->push_back(name + ".end"); }
};

TEST(FrameLoop, FixedStepsFollowGameTimeAndAreCapped) {
    TestApplication app;
    std::vector<std::string> log;
    Recorder r;
    r.log = &log;
    r.name = "r";
    app->AddFrameSystem(r);
    app->Step(0.05f);  // two steps, 0.01 s left over
    EXPECT_EQ(log, (std::vector<std::string>{"r.begin", "r.fixed", "r.fixed", "r.end"}));
    app->Step(0.01f);
    EXPECT_EQ(app->Time().fixedStepCount, 3u);
    app->Step(1.0f);  // a stall: at most eight steps, the rest dropped
    EXPECT_EQ(app->Time().fixedStepCount, 11u);
    app->Step(0.01f);
    EXPECT_EQ(app->Time().fixedStepCount, 11u);
    app->RemoveFrameSystem(r);
}

TEST(FrameLoop, SystemAddedDuringAFrameTakesItsTurnFromTheNext) {
    // Regression guard: a service created on first use inside a frame system's turn (a trigger
    // callback reaching for the input, say) must not invalidate the loop over the systems.
    struct Adder : engine::IFrameSystem {
        std::vector<std::unique_ptr<Recorder>> added;
        std::vector<std::string>* log = nullptr;
        void FixedStep(engine::Application& app, float) override {
            for (int i = 0; i < 20; ++i) {
                auto r = std::make_unique<Recorder>();
                r->log = log;
                r->name = "added";
                app.AddFrameSystem(*r);
                added.push_back(std::move(r));
            }
        }
    };
    TestApplication app;
    std::vector<std::string> log;
    Adder adder;
    adder.log = &log;
    app->AddFrameSystem(adder);
    app->Step(0.02f);
    app->RemoveFrameSystem(adder);
    EXPECT_EQ(std::count(log.begin(), log.end(), "added.fixed"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "added.end"), 20);
    for (auto& r : adder.added) {
        app->RemoveFrameSystem(*r);
    }
}

}  // namespace
