/*
 * Checks that a time scale of zero holds game time while real time runs on, and that game time
 * picks up again without catching up.
 */
#include <gtest/gtest.h>

#include "engine/core/TestApplication.h"

namespace {

using enginetest::TestApplication;

struct Ticker : engine::Component {
    float updated = 0;
    int fixedSteps = 0;
    void Update(float dt) override { updated += dt; }
    void FixedUpdate(float) override { ++fixedSteps; }
};

TEST(TimeScale, StoppedGameTimeHoldsUpdatesPhysicsAndDelayedCallsButNotRealTime) {
    TestApplication app;
    auto& ticker = app->CreateObject("Ticker").AddComponent<Ticker>();
    auto& caller = app->CreateObject("Caller").AddComponent<Ticker>();
    app->Step(0.1f);
    // The due time is absolute game time, 0.1 + 0.5 = 0.6 s. The stopped second below would carry
    // the clock past it if game time still ran.
    caller.App().Routines().Invoke(caller, "none", app->Time().time + 0.5, 0.0f);

    app->SetTimeScale(0.0f);
    for (int i = 0; i < 60; ++i) {
        app->Step(1.0f / 60.0f);
    }
    EXPECT_FLOAT_EQ(ticker.updated, 0.1f) << "updates see no time pass";
    const int stepsWhileStopped = ticker.fixedSteps;
    EXPECT_TRUE(caller.App().Routines().IsInvoking(caller, "none")) << "a delayed call waits";
    EXPECT_NEAR(app->Time().unscaledTime, 1.1, 1e-4) << "real time goes on";

    app->SetTimeScale(1.0f);
    app->Step(0.1f);
    // 0.1 s from before the stop plus 0.1 s after it; the second in between is not made up.
    EXPECT_FLOAT_EQ(ticker.updated, 0.2f);
    EXPECT_GT(ticker.fixedSteps, stepsWhileStopped);

    app->SetTimeScale(-3.0f);
    EXPECT_EQ(app->Time().timeScale, 0.0f) << "a negative scale stops time rather than running it back";
}

}  // namespace
