/*
 * Feeds hand-made SDL events to the input mapper and checks which axes and buttons the game reads
 * a frame later. Events pass through Send into the mapper, which shares one pointer object with
 * the tests. NextFrame then hands the gathered input to the application and steps it, so values
 * are read only after that call. Held keys and buttons carry over from frame to frame, so the
 * tests send releases before they try something that must start clean.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/input/InputState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "frontend/InputMapper.h"
#include "frontend/TestScene.h"
#include "frontend/UiPointer.h"

namespace frontend {
namespace {

using namespace frontend::testing;

constexpr float Frame = 1.0f / 60.0f;

// Only the scancode is filled in, so these tests address keys by their place on the keyboard; the
// zeroed event leaves the key symbol and modifiers empty.
SDL_Event Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

SDL_Event MouseButton(Uint8 button, bool down, glm::vec2 at) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = static_cast<Sint32>(at.x);
    e.button.y = static_cast<Sint32>(at.y);
    return e;
}

// The position and the relative motion are set separately, and SDL counts y downwards, so a
// negative delta.y means the mouse moved up.
SDL_Event MouseMove(glm::vec2 at, glm::vec2 delta) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(at.x);
    e.motion.y = static_cast<Sint32>(at.y);
    e.motion.xrel = static_cast<Sint32>(delta.x);
    e.motion.yrel = static_cast<Sint32>(delta.y);
    return e;
}

// SDL reports fingers as fractions of the screen from 0 to 1, not in points, so the position is
// divided by the screen size. A finger at half the width gives x = 0.5.
SDL_Event Finger(Uint32 type, SDL_FingerID id, glm::vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = at.x / TestScreen.x;
    e.tfinger.y = at.y / TestScreen.y;
    return e;
}

class InputMapperTest : public ::testing::Test {
protected:
    // The application and the mapper each keep a screen size and must be given the same one, or
    // the positions sent by the tests would not match the layout.
    void SetUp() override {
        BuildScene(_app);
        BuildSettings(_app);
        engine::SetScreenSize(_app, TestScreen);
        _mapper.SetScreenSize(TestScreen);
    }

    void Send(const SDL_Event& e) { _mapper.Handle(e, _app, TestScreen); }
    // What the game's components read in the next frame.
    engine::InputState& NextFrame() {
        // The input has to be fed before the step, so that components updated in this step already
        // see it. The returned reference stays with the application, so a test that keeps it reads
        // the newest frame after a further call.
        _mapper.FeedFrame(_app, Frame);
        _app.Step(Frame);
        return engine::InputState::Of(_app);
    }

    engine::Application _app{TestConfig("frontend_input_mapper_test")};
    // Declared before the mapper, which is built with a reference to it; members are constructed
    // in this order and destroyed in reverse.
    UiPointer _pointer;
    InputMapper _mapper{_pointer};
};

TEST_F(InputMapperTest, KeysDriveTheMoveAxesAndOppositeKeysCancel) {
    struct Case {
        const char* name;
        std::vector<SDL_Scancode> held;
        glm::vec2 expected;
    };
    // Two axes of 1 would give a length of 1.41, so each is expected at 0.707, which brings the
    // length back to 1.
    const float diagonal = 1.0f / std::sqrt(2.0f);
    const std::vector<Case> cases{
        {"W forward", {SDL_SCANCODE_W}, {0, 1}},
        {"down arrow back", {SDL_SCANCODE_DOWN}, {0, -1}},
        {"A left", {SDL_SCANCODE_A}, {-1, 0}},
        {"right arrow", {SDL_SCANCODE_RIGHT}, {1, 0}},
        {"A and D cancel", {SDL_SCANCODE_A, SDL_SCANCODE_D}, {0, 0}},
        {"W and D diagonal, no faster", {SDL_SCANCODE_W, SDL_SCANCODE_D}, {diagonal, diagonal}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (SDL_Scancode key : c.held) {
            Send(Key(key, true));
        }
        engine::InputState& input = NextFrame();
        EXPECT_NEAR(input.GetAxis("Horizontal"), c.expected.x, 1e-5f);
        EXPECT_NEAR(input.GetAxis("Vertical"), c.expected.y, 1e-5f);
        // The mapper lives through the whole table, so each case must let go of its keys or they
        // would add to the next one.
        for (SDL_Scancode key : c.held) {
            Send(Key(key, false));
        }
        EXPECT_EQ(NextFrame().GetAxis("Vertical"), 0.0f) << "released keys stop the walk";
    }
}

// A tap of Space that starts and ends between two frames must still jump.
TEST_F(InputMapperTest, SpaceTappedBetweenFramesJumpsAndVHeldTalks) {
    Send(Key(SDL_SCANCODE_SPACE, true));
    Send(Key(SDL_SCANCODE_SPACE, false));
    Send(Key(SDL_SCANCODE_V, true));
    engine::InputState& input = NextFrame();
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_TRUE(input.GetButton("Voice"));
    // GetButtonDown holds for one frame only, while GetButton stays true for as long as the key is
    // held.
    EXPECT_FALSE(NextFrame().GetButtonDown("Jump"));
    EXPECT_TRUE(input.GetButton("Voice")) << "held across frames";
    Send(Key(SDL_SCANCODE_V, false));
    EXPECT_TRUE(NextFrame().GetButtonUp("Voice"));
}

TEST_F(InputMapperTest, LettersAreAlsoButtonsNamedByTheirKey) {
    Send(Key(SDL_SCANCODE_L, true));
    engine::InputState& input = NextFrame();
    EXPECT_TRUE(input.GetButtonDown("Key L"));
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    Send(Key(SDL_SCANCODE_L, false));
    EXPECT_TRUE(NextFrame().GetButtonUp("Key L"));
    Send(Key(SDL_SCANCODE_W, true));
    EXPECT_TRUE(NextFrame().GetButton("Key W")) << "the move keys too, beside the walk";
    Send(Key(SDL_SCANCODE_W, false));
    Send(Key(SDL_SCANCODE_LSHIFT, true));
    EXPECT_TRUE(NextFrame().GetButton("Left Shift")) << "the test walker's run key";
    Send(Key(SDL_SCANCODE_LSHIFT, false));
    EXPECT_TRUE(NextFrame().GetButtonUp("Left Shift"));
}

TEST_F(InputMapperTest, RightDragAndLeftDragOnFreeSpaceLookButALeftDragOnTheUiDoesNot) {
    Send(MouseButton(SDL_BUTTON_RIGHT, true, {50, 215}));  // over the Play button: right still looks
    Send(MouseMove({53, 215}, {3, -6}));
    engine::InputState& input = NextFrame();
    // 3 points within 1/60 s is a speed of 180 points per second, and the axis is that speed as a
    // share of FullLookSpeed.
    EXPECT_NEAR(input.GetAxis("HorizontalLook"), 3 / Frame / InputMapper::FullLookSpeed, 1e-4f);
    EXPECT_NEAR(input.GetAxis("VerticalLook"), 6 / Frame / InputMapper::FullLookSpeed, 1e-4f) << "up is +";
    EXPECT_NEAR(input.GetAxis("Mouse X"), 0.3f, 1e-5f) << "the drag's points, a tenth each";
    EXPECT_NEAR(input.GetAxis("Mouse Y"), 0.6f, 1e-5f) << "up is +";
    // The right button is still down here; a frame uses up the motion gathered before it, so a
    // drag that pauses gives no look.
    EXPECT_EQ(NextFrame().GetAxis("HorizontalLook"), 0.0f) << "no motion, no look";
    Send(MouseButton(SDL_BUTTON_RIGHT, false, {53, 215}));

    Send(MouseButton(SDL_BUTTON_LEFT, true, {160, 5}));
    Send(MouseMove({260, 5}, {100, 0}));
    // 100 points in one frame is 6000 points per second, and the axis is limited to 1.
    EXPECT_EQ(NextFrame().GetAxis("HorizontalLook"), 1.0f) << "a fast drag turns fully";
    Send(MouseButton(SDL_BUTTON_LEFT, false, {260, 5}));

    Send(MouseButton(SDL_BUTTON_LEFT, true, {70, 30}));  // on the volume slider
    Send(MouseMove({90, 30}, {20, 0}));
    EXPECT_EQ(NextFrame().GetAxis("HorizontalLook"), 0.0f);
    Send(MouseButton(SDL_BUTTON_LEFT, false, {90, 30}));
}

TEST_F(InputMapperTest, TypingIntoAFocusedFieldDoesNotWalkTheAvatar) {
    Send(MouseButton(SDL_BUTTON_LEFT, true, {100, 75}));
    Send(MouseButton(SDL_BUTTON_LEFT, false, {100, 75}));
    // Stops the test here, because the field is dereferenced further down.
    ASSERT_NE(_pointer.FocusedField(), nullptr);
    // A real key press arrives as a key event followed by a text event, so both are sent: the
    // first must not walk and the second must reach the field.
    Send(Key(SDL_SCANCODE_W, true));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "w");
    Send(text);
    EXPECT_EQ(NextFrame().GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(_pointer.FocusedField()->Text(), "w");
    Send(Key(SDL_SCANCODE_RETURN, true));
    // No frame is run in between: the field loses its focus while the event itself is handled.
    EXPECT_EQ(_pointer.FocusedField(), nullptr) << "Return leaves the field";
}

TEST_F(InputMapperTest, FingersWorkTheOnScreenStickAndJumpButton) {
    const TouchControls& touch = _mapper.Touch();
    EXPECT_FALSE(touch.IsShown()) << "hidden until the first touch";
    const glm::vec2 stick = touch.StickCentre();
    Send(Finger(SDL_FINGERDOWN, 1, stick));
    ASSERT_TRUE(touch.IsShown());
    // The finger goes twice the radius from the centre, yet the axis must stop at 1. Up on the
    // screen is negative y but positive Vertical.
    Send(Finger(SDL_FINGERMOTION, 1,
                stick + glm::vec2(0, -touch.StickRadius() * 2)));  // pushed up, past the rim
    // A second finger id keeps the jump press apart from finger 1, which still holds the stick.
    Send(Finger(SDL_FINGERDOWN, 2, touch.JumpCentre()));
    engine::InputState& input = NextFrame();
    EXPECT_NEAR(input.GetAxis("Vertical"), 1.0f, 1e-4f);
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.0f, 1e-4f);
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    Send(Finger(SDL_FINGERUP, 1, stick));
    Send(Finger(SDL_FINGERUP, 2, touch.JumpCentre()));
    EXPECT_EQ(NextFrame().GetAxis("Vertical"), 0.0f);
    EXPECT_TRUE(input.GetButtonUp("Jump"));
}

}  // namespace
}  // namespace frontend
