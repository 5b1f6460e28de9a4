/*
 * Exercises coroutine routines and delayed calls by advancing an application frame by frame with a
 * chosen step length. The components under test write what happened and the frame number into a
 * list, so comparing the list checks order and timing together. A routine runs inside StartRoutine
 * up to its first wait and goes on later from within app.Frames, while a delayed call is found by
 * a name that the component registers in Awake. References to objects and components hold only
 * while the application and those objects live.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TestApplication.h"

namespace {

using enginetest::TestApplication;
using Lines = std::vector<std::string>;

// Runs one scripted routine and notes each step with the frame it ran in.
struct Script : engine::Component {
    Lines steps;
    bool flag = false;

    // The frame number is read at the moment of the call, so a step that resumes one frame late
    // gives a different string.
    void Note(const std::string& what) {
        steps.push_back(what + "@" + std::to_string(App().Time().frameCount));
    }

    engine::Routine Waits() {
        Note("begin");
        co_await engine::NextFrame{};
        Note("next frame");
        // The wait starts on frame 1 at 0.01 s and is due at 0.105 s, between frames 10 and 11.
        co_await engine::WaitSeconds{0.095f};  // clear of the 0.01 s frame boundaries
        Note("0.1 s");
        co_await engine::WaitUntil{[this] { return flag; }};
        Note("flag");
        co_await engine::NextFixedStep{};
        Note("fixed step");
    }
    engine::Routine Forever() {
        while (true) {
            Note("tick");
            co_await engine::NextFrame{};
        }
    }
    // Stops its own routine from inside the running body, while StartRoutine has not yet returned.
    // The body still runs on to its co_await and must not be resumed from there.
    engine::Routine StopsItself() {
        Note("before");
        StopAllRoutines();
        co_await engine::NextFrame{};
        Note("after");
    }
};

TEST(Routine, WaitsForFramesSecondsConditionsAndFixedSteps) {
    TestApplication app;
    auto& script = app->CreateObject("S").AddComponent<Script>();
    script.StartRoutine(script.Waits());
    EXPECT_EQ(script.steps, Lines{"begin@0"}) << "runs at once up to its first wait";

    app.Frames(1, 0.01f);
    EXPECT_EQ(script.steps.back(), "next frame@1");
    app.Frames(9, 0.01f);  // 0.09 s after the wait began
    EXPECT_EQ(script.steps.size(), 2u);
    app.Frames(1, 0.01f);
    EXPECT_EQ(script.steps.back(), "0.1 s@11");
    app.Frames(3, 0.01f);
    EXPECT_EQ(script.steps.size(), 3u);
    script.flag = true;
    app.Frames(1, 0.01f);
    EXPECT_EQ(script.steps.back(), "flag@15");
    app.Frames(1, 0.01f);  // physics steps fall on even frames
    EXPECT_EQ(script.steps.back(), "fixed step@16");
    EXPECT_EQ(app->Routines().RunningCount(), 0u);
}

TEST(Routine, StopsWhenTheObjectIsDeactivatedOrDestroyed) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        TestApplication app;
        auto& object = app->CreateObject("S");
        auto& script = object.AddComponent<Script>();
        script.StartRoutine(script.Forever());
        // Ticks on frames 0, 1 and 2 make up the three steps expected below.
        app.Frames(2);
        destroy ? app->Destroy(object) : object.SetActive(false);
        EXPECT_EQ(app->Routines().RunningCount(), 0u);
        app.Frames(3);
        // A destroyed object takes its script with it, so the steps can be read only in the
        // deactivated case.
        if (!destroy) {
            EXPECT_EQ(script.steps.size(), 3u);
            object.SetActive(true);
            app.Frames(3);
            EXPECT_EQ(script.steps.size(), 3u) << "reactivation does not resume a stopped routine";
        }
    }
}

TEST(Routine, RoutineThatStopsItselfNeverResumes) {
    TestApplication app;
    auto& script = app->CreateObject("S").AddComponent<Script>();
    script.StartRoutine(script.StopsItself());
    app.Frames(3);
    EXPECT_EQ(script.steps, Lines{"before@0"});
    EXPECT_EQ(app->Routines().RunningCount(), 0u);
}

TEST(Routine, CannotStartOnAnInactiveObject) {
    TestApplication app;
    auto& object = app->CreateObject("Sleeper");
    auto& script = object.AddComponent<Script>();
    object.SetActive(false);
    // Forever() creates the routine object before StartRoutine refuses it with id 0. The empty
    // steps below show that creating it does not run the body.
    EXPECT_EQ(script.StartRoutine(script.Forever()), 0u);
    EXPECT_TRUE(
        app->GetLog().Contains("Routine couldn't be started because the object Sleeper is inactive."));
    EXPECT_TRUE(script.steps.empty());
}

struct Caller : engine::Component {
    Lines calls;
    void Awake() override {
        RegisterInvokable("Ping",
                          [this] { calls.push_back("Ping@" + std::to_string(App().Time().frameCount)); });
    }
};

TEST(DelayedCall, RunsOnceAfterItsDelayUnlessCancelled) {
    TestApplication app;
    auto& caller = app->CreateObject("C").AddComponent<Caller>();
    // Due between frame 4 (0.04 s) and frame 5 (0.05 s), so rounding in the summed clock cannot
    // shift the call to another frame.
    caller.Invoke("Ping", 0.045f);
    EXPECT_TRUE(caller.IsInvoking("Ping"));
    app.Frames(4, 0.01f);
    EXPECT_TRUE(caller.calls.empty());
    app.Frames(1, 0.01f);
    EXPECT_EQ(caller.calls, Lines{"Ping@5"});
    EXPECT_FALSE(caller.IsInvoking("Ping"));

    // The clock stands at 0.05 s, so an uncancelled call would come at 0.07 s, within the five
    // frames below.
    caller.Invoke("Ping", 0.02f);
    caller.CancelInvoke("Ping");
    app.Frames(5, 0.01f);
    EXPECT_EQ(caller.calls.size(), 1u);
}

TEST(DelayedCall, RepeatsUntilCancelledAndReportsUnknownNames) {
    TestApplication app;
    auto& caller = app->CreateObject("C").AddComponent<Caller>();
    caller.InvokeRepeating("Ping", 0.015f, 0.03f);
    app.Frames(10, 0.01f);  // due at 0.015, 0.045, 0.075
    // A fourth call would be due at 0.105 s, after the tenth frame at 0.10 s. The outer
    // parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(caller.calls, (Lines{"Ping@2", "Ping@5", "Ping@8"}));
    caller.CancelInvoke();
    app.Frames(10, 0.01f);
    EXPECT_EQ(caller.calls.size(), 3u);

    // Pong was not registered in Awake. The message is looked for after a frame has run, since the
    // call has to fall due first.
    caller.Invoke("Pong", 0);
    app.Frames(1);
    EXPECT_TRUE(app->GetLog().Contains("Trying to Invoke method: C.Pong couldn't be called."));
}

TEST(DelayedCall, DestroyedOwnerIsNotCalled) {
    TestApplication app;
    auto& object = app->CreateObject("C");
    auto& caller = object.AddComponent<Caller>();
    caller.Invoke("Ping", 0.01f);
    // The list of calls goes away with the component, so the log is what is left to check once
    // 0.01 s has passed.
    app->Destroy(object);
    app.Frames(3, 0.01f);
    EXPECT_TRUE(app->GetLog().Errors().empty());
}

}  // namespace
