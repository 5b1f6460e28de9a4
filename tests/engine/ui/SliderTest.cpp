/*
 * Checks that a slider keeps its value inside its range, rounds it when whole numbers are asked
 * for, and reports a change only when the stored value really moves. Values arrive by four routes:
 * code, a normalized position, a player's drag and authored JSON. Only the drag is stopped by
 * interactable. A new slider runs from 0 to 1 and starts at 0, which several expectations rely on.
 */
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/ui/UiTestApp.h"

namespace engine {
namespace {

TEST(Slider, ClampsRoundsAndReportsOnlyRealChanges) {
    struct Case {
        const char* name;
        float min, max;
        bool whole;
        float set;
        float expected;
        bool fires;
    };
    const Case cases[] = {
        {"inside", 0, 1, false, 0.25f, 0.25f, true},
        {"above", 0, 1, false, 3, 1, true},
        {"below", -80, 0, false, -200, -80, true},
        {"whole rounds", 0, 10, true, 3.6f, 4, true},
        {"whole clamps after rounding", 0, 10, true, 10.4f, 10, true},
        {"same value", 0, 1, false, 0, 0, false},
        {"not a number", 0, 1, false, std::numeric_limits<float>::quiet_NaN(), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::UiTestApp t;
        auto& slider = t.App().CreateObject("Volume").AddComponent<Slider>();
        // Rounding and range are set before the listener is added, so an event caused by the setup
        // would not be counted.
        slider.SetWholeNumbers(c.whole);
        slider.SetRange(c.min, c.max);
        std::vector<float> seen;
        slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
        slider.SetValue(c.set);
        EXPECT_FLOAT_EQ(slider.Value(), c.expected);
        EXPECT_EQ(seen.size(), c.fires ? 1u : 0u);
        if (c.fires && !seen.empty()) {
            EXPECT_FLOAT_EQ(seen[0], slider.Value()) << "the listener gets the stored value";
        }
    }
}

TEST(Slider, NarrowingTheRangeMovesTheValueWithAnEvent) {
    testing::UiTestApp t;
    auto& slider = t.App().CreateObject("Sense").AddComponent<Slider>();
    slider.SetRange(0, 10);
    slider.SetValue(8);
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // The value 8 no longer fits and moves to 5, which is reported like any other change.
    slider.SetRange(0, 5);
    EXPECT_EQ(seen, std::vector<float>{5});
    slider.SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider.Value(), 2.5f);
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.5f);
}

TEST(Slider, ThePlayerCannotMoveANonInteractableSliderButCodeCan) {
    testing::UiTestApp t;
    auto& slider = t.App().CreateObject("Locked").AddComponent<Slider>();
    slider.interactable = false;
    // The result tells the caller that the drag was refused; SetValue below skips that check.
    EXPECT_FALSE(slider.DragTo(0.7f));
    EXPECT_FLOAT_EQ(slider.Value(), 0);
    slider.SetValue(0.7f);
    EXPECT_FLOAT_EQ(slider.Value(), 0.7f);
}

TEST(Slider, AuthoredPropertiesAreReadAndAMaximumBelowTheMinimumIsRefused) {
    testing::UiTestApp t;
    GameObject& built =
        t.Build({{"name", "Volume"},
                 {"components", {{{"type", "Slider"}, {"minValue", -80}, {"maxValue", 0}, {"value", 12}}}}});
    const auto* slider = built.GetComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->Value(), 0) << "the authored value is clamped as well";
    EXPECT_FLOAT_EQ(slider->MinValue(), -80);

    // The range is refused as a pair: keeping minValue 1 alone would put it level with the default
    // maximum. The object is still created, and the log names the property that was refused.
    GameObject* upsideDown = t.App().InstantiateJson(
        {{"name", "Bad"}, {"components", {{{"type", "Slider"}, {"minValue", 1}, {"maxValue", 0}}}}}, "bad");
    ASSERT_NE(upsideDown, nullptr);
    EXPECT_FLOAT_EQ(upsideDown->GetComponent<Slider>()->MaxValue(), 1) << "both keep their defaults";
    EXPECT_FLOAT_EQ(upsideDown->GetComponent<Slider>()->MinValue(), 0);
    EXPECT_TRUE(
        t.App().GetLog().Contains("property \"maxValue\" = 0 is refused (maxValue is below minValue)"));
}

}  // namespace
}  // namespace engine
