/*
 * Checks how button and axis input fed from outside becomes visible to code running inside a
 * frame. Presses, releases and axis values are queued when fed and take effect at the start of a
 * later frame, so a test feeds input, runs frames through TestApplication and then reads. A press
 * or release edge shows for one frame, while held buttons and axis values stay until changed.
 */
#include "engine/input/InputState.h"

#include <gtest/gtest.h>

#include "engine/core/TestApplication.h"

namespace {

using engine::InputState;
using enginetest::TestApplication;

// What one frame reports about a button; the defaulted equality lets a single expectation compare
// the three flags together.
struct Frame {
    bool held;
    bool down;
    bool up;
    bool operator==(const Frame&) const = default;
};

Frame Read(const InputState& input, const char* button) {
    return {input.GetButton(button), input.GetButtonDown(button), input.GetButtonUp(button)};
}

TEST(InputState, ButtonEdgesLastExactlyOneFrame) {
    TestApplication app;
    auto& input = InputState::Of(*app);
    input.PressButton("Jump");
    EXPECT_EQ(Read(input, "Jump"), (Frame{false, false, false})) << "fed input waits for the next frame";

    app.Frames(1);
    EXPECT_EQ(Read(input, "Jump"), (Frame{true, true, false}));
    input.PressButton("Jump");  // a repeated press while held is no new edge
    app.Frames(1);
    EXPECT_EQ(Read(input, "Jump"), (Frame{true, false, false}));

    input.ReleaseButton("Jump");
    app.Frames(1);
    EXPECT_EQ(Read(input, "Jump"), (Frame{false, false, true}));
    app.Frames(1);
    EXPECT_EQ(Read(input, "Jump"), (Frame{false, false, false}));
}

TEST(InputState, TapBetweenTwoFramesShowsBothEdges) {
    TestApplication app;
    auto& input = InputState::Of(*app);
    input.PressButton("Voice");
    input.ReleaseButton("Voice");
    app.Frames(1);
    // The release came last, so the button is not held, yet both edges are reported and a quick
    // tap is not lost.
    EXPECT_EQ(Read(input, "Voice"), (Frame{false, true, true}));
    app.Frames(1);
    EXPECT_EQ(Read(input, "Voice"), (Frame{false, false, false}));
}

TEST(InputState, PressFedDuringAFrameReachesEveryReaderInTheNext) {
    // A bot pressing from its Update must not be missed by readers that ran before it.
    struct Reader : engine::Component {
        int downs = 0;
        void Update(float) override { downs += InputState::Of(App()).GetButtonDown("Jump") ? 1 : 0; }
    };
    struct Bot : engine::Component {
        int frame = 0;
        void Update(float) override {
            // The press is made in the second frame and becomes visible in the third. Five frames
            // leave room to catch an edge that is missed or counted twice.
            if (++frame == 2) {
                InputState::Of(App()).PressButton("Jump");
            }
        }
    };
    TestApplication app;
    InputState::Of(*app);
    auto& before = app->CreateObject("Before").AddComponent<Reader>();
    app->CreateObject("Bot").AddComponent<Bot>();
    auto& after = app->CreateObject("After").AddComponent<Reader>();
    app.Frames(5);
    EXPECT_EQ(before.downs, 1);
    EXPECT_EQ(after.downs, 1);
}

TEST(InputState, AxesHoldTheirValueAndUnknownNamesReadZero) {
    TestApplication app;
    auto& input = InputState::Of(*app);
    input.SetAxis("Horizontal", -0.5f);
    input.SetAxis("Mouse X", 3.0f);
    app.Frames(1);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -0.5f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3.0f) << "pointer deltas are not clamped";
    // Nothing sets the axis again during these frames, so the value must carry over by itself.
    app.Frames(3);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -0.5f);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.0f);
    EXPECT_FALSE(input.GetButton("Fire"));
    EXPECT_FALSE(input.GetButtonDown("Fire"));
}

TEST(InputState, ReleaseAllLetsGoOfEverything) {
    TestApplication app;
    auto& input = InputState::Of(*app);
    input.PressButton("Jump");
    input.SetAxis("Vertical", 1.0f);
    app.Frames(1);
    input.ReleaseAll();
    // Letting go is queued like other input, so the up edge and the zeroed axis appear only after
    // this frame.
    app.Frames(1);
    EXPECT_EQ(Read(input, "Jump"), (Frame{false, false, true}));
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.0f);
}

TEST(InputState, EachApplicationHasItsOwn) {
    TestApplication first;
    TestApplication second;
    InputState::Of(*first).PressButton("Jump");
    first.Frames(1);
    second.Frames(1);
    EXPECT_TRUE(InputState::Of(*first).GetButton("Jump"));
    EXPECT_FALSE(InputState::Of(*second).GetButton("Jump"));
    EXPECT_EQ(&InputState::Of(*first), &InputState::Of(*first));
}

}  // namespace
