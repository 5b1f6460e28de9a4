/*
 * Plays presses, moves, releases and typing into a UiPointer over the test menu and settings, and
 * checks which widget reacts. A press picks the widget, the moves and the release that follow act
 * on that one, and a tap on the text field gives it the focus that typing needs. The points are
 * worked out from the layouts in TestScene, so a changed rectangle there needs new points here.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiQuery.h"
#include "frontend/TestScene.h"
#include "frontend/UiPointer.h"

namespace frontend {
namespace {

using namespace frontend::testing;

class UiPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildScene(_app);
        BuildSettings(_app);
        // The screen has the canvases' reference size, so one canvas unit is one pointer unit and
        // layout numbers can be used as points.
        engine::SetScreenSize(_app, TestScreen);
    }

    void Tap(glm::vec2 point) {
        _pointer.Press(_app, point);
        _pointer.Release(_app, point);
    }

    engine::Application _app{TestConfig("frontend_ui_pointer_test")};
    UiPointer _pointer;
};

TEST_F(UiPointerTest, AButtonClicksOnlyWhenPressAndReleaseAreBothOnIt) {
    auto* play = engine::FindWidget<engine::Button>(_app, "Menu/Play");
    ASSERT_NE(play, nullptr);
    int clicks = 0;
    play->onClick.AddListener([&] { ++clicks; });
    const glm::vec2 onPlay{50, 215};  // bottom left, 10..100 × 194..230

    EXPECT_TRUE(_pointer.Press(_app, onPlay)) << "the press is the UI's";
    EXPECT_EQ(_pointer.Pressed(), play);
    _pointer.Release(_app, onPlay);
    EXPECT_EQ(clicks, 1);

    _pointer.Press(_app, onPlay);
    _pointer.Move(_app, {160, 120});
    _pointer.Release(_app, {160, 120});
    EXPECT_EQ(clicks, 1) << "dragged off before release: the press is taken back";

    // The point 160, 5 lies above the panel's top at 10 and left of its edge at 180, so no widget
    // is there.
    EXPECT_FALSE(_pointer.Press(_app, {160, 5})) << "free space is the scene's";
    _pointer.Release(_app, {160, 5});
}

TEST_F(UiPointerTest, ANonInteractableButtonSwallowsThePressWithoutAClick) {
    auto* locked = engine::FindWidget<engine::Button>(_app, "Settings/Locked");
    ASSERT_NE(locked, nullptr);
    int clicks = 0;
    locked->onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(_pointer.Press(_app, {60, 115}));
    _pointer.Release(_app, {60, 115});
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiPointerTest, DraggingASliderSetsItsValueFromThePointersPlaceAlongIt) {
    auto* volume = engine::FindWidget<engine::Slider>(_app, "Settings/Volume");
    ASSERT_NE(volume, nullptr);
    std::vector<float> seen;
    volume->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    _pointer.Press(_app, {70, 30});  // a quarter of the way along 20..220
    // 50 of 200 along a range of 0..10 gives 2.5.
    EXPECT_NEAR(volume->Value(), 2.5f, 1e-4f);
    _pointer.Move(_app, {400, 30});  // beyond the end, and off the slider
    // 380 of 200 is past the end, so the value stops at the maximum.
    EXPECT_NEAR(volume->Value(), 10.0f, 1e-4f);
    _pointer.Release(_app, {400, 30});
    _pointer.Move(_app, {20, 30});
    EXPECT_NEAR(volume->Value(), 10.0f, 1e-4f) << "a move after the release drags nothing";
    // One change came from the press and one from the first move.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(UiPointerTest, ATextFieldTakesTypingWhileFocusedAndAPressElsewhereEndsTheEdit) {
    auto* name = engine::FindWidget<engine::InputField>(_app, "Settings/Name");
    ASSERT_NE(name, nullptr);
    std::string ended;
    name->onEndEdit.AddListener([&](const std::string& text) { ended = text; });
    _pointer.Type("lost");
    EXPECT_EQ(name->Text(), "") << "nothing is focused yet";

    Tap({100, 75});
    ASSERT_EQ(_pointer.FocusedField(), name);
    _pointer.Type("Anne");
    _pointer.Backspace();
    EXPECT_EQ(name->Text(), "Ann");

    // Pressing free space drops the focus, and onEndEdit delivers the text as it stands after the
    // backspace.
    Tap({160, 5});
    EXPECT_EQ(_pointer.FocusedField(), nullptr);
    EXPECT_EQ(ended, "Ann");
    _pointer.Type("x");
    EXPECT_EQ(name->Text(), "Ann");
}

}  // namespace
}  // namespace frontend
