/*
 * These tests put interface components under a canvas, drive them by steps, clicks or setters, and
 * check positions, sizes, visibility, opened links and fill. WidgetApp builds the screen from a
 * JSON list of children, and each test finds its widgets by name. Where a component reacts to a
 * frame or an event, the order of subscribing, changing and stepping is part of what is tested.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/StoreTestApp.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameClient.h"
#include "game/effects/CustomSlider.h"
#include "game/effects/LayoutElementFixedAspect.h"
#include "game/services/LocalizationManager.h"

namespace game {
namespace {

using testing::StoreTestApp;

// Registers the game's components first, as the JSON in Make refers to them by type name.
struct WidgetApp : StoreTestApp {
    WidgetApp() { RegisterGameComponents(app->ComponentTypes()); }
    // Widgets under a screen canvas of the reference size.
    engine::GameObject* Make(const nlohmann::json& children) {
        engine::GameObject* o = app->InstantiateJson(
            {{"name", "Screen"}, {"components", {{{"type", "Canvas"}}}}, {"children", children}}, "test");
        EXPECT_NE(o, nullptr) << children.dump();
        return o;
    }
};

// The piece must exist and have a RectTransform; neither is checked here.
glm::vec2 Position(engine::GameObject& strip, const char* piece) {
    return strip.FindChild(piece)->GetComponent<engine::RectTransform>()->anchoredPosition;
}

TEST(LoadingAnimation, APiecePastItsWidthComesBackLeftOfTheLeftmostOneAPieceAFrame) {
    WidgetApp a;
    engine::GameObject* screen = a.Make(R"([{"name": "Strip", "components": [{"type": "RectTransform"},
        {"type": "LoadingAnimation", "animElements": ["A", "B", "C"], "speed": 100}], "children": [
        {"name": "A", "components": [{"type": "RectTransform", "anchoredPosition": [90, 5], "sizeDelta": [100, 20]}]},
        {"name": "B", "components": [{"type": "RectTransform", "anchoredPosition": [-10, 9], "sizeDelta": [50, 20]}]},
        {"name": "C", "components": [{"type": "RectTransform", "anchoredPosition": [30, 7], "sizeDelta": [100, 20]}]}
    ]}])"_json);
    engine::GameObject& strip = *screen->FindChild("Strip");
    // At speed 100 a step of 0.05 moves every piece by 5, so A goes from 90 to 95, still short of
    // its width of 100.
    a->Step(0.05f);
    EXPECT_EQ(Position(strip, "A"), glm::vec2(95, 5));
    a->Step(0.05f);
    // All pieces move before the wrap is worked out: A reaches 100 and B reaches 0. A then goes to
    // B's x less A's own width, and takes B's y of 9 in place of its 5.
    EXPECT_EQ(Position(strip, "A"), glm::vec2(0 - 100, 9)) << "at its width: left of B, on B's line";

    a->Step(0.6f);  // B reaches 60 (past 50) and C 100 (its width) in one frame
    // The step of 0.6 adds 60, which puts A at -40, B at 60 and C at 100. B and C are both due,
    // but B comes first in animElements and lands at -40 less its width of 50.
    EXPECT_EQ(Position(strip, "B"), glm::vec2(-40 - 50, 9)) << "B first, in array order; left of A";
    EXPECT_EQ(Position(strip, "C"), glm::vec2(100, 7)) << "only one piece wraps in a frame";
    // A step of zero length moves nothing, so the only change is the wrap that C still owed: B's
    // -90 less C's width of 100.
    a->Step(0.0f);
    EXPECT_EQ(Position(strip, "C"), glm::vec2(-90 - 100, 9)) << "C wraps on the next frame, left of B";
}

TEST(LayoutElementFixedAspect, WidthFollowsTheHeightOnEnablingAndOnANewParentAndIsTold) {
    WidgetApp a;
    engine::GameObject* screen = a.Make(R"([
        {"name": "Row", "components": [{"type": "RectTransform", "sizeDelta": [800, 200]}]},
        {"name": "Button", "components": [{"type": "RectTransform", "sizeDelta": [10, 160]},
                                          {"type": "LayoutElementFixedAspect", "widthRatio": 1.5}]}])"_json);
    engine::GameObject& button = *screen->FindChild("Button");
    auto* element = button.GetComponent<LayoutElementFixedAspect>();
    std::vector<float> told;
    // Subscribed before the first step, so the first announcement is not missed. The second step
    // then shows that an unchanged width is not announced again.
    auto sub = element->WidthChangedEvent.Subscribe([&told](float w) { told.push_back(w); });
    a->Step(0.1f);
    a->Step(0.1f);
    // The height of 160 times the ratio of 1.5 gives 240.
    EXPECT_EQ(told, std::vector<float>{240.0f}) << "once, after the frame it was enabled in";
    EXPECT_EQ(button.GetComponent<engine::RectTransform>()->sizeDelta.x, 240.0f);

    // The new height makes the next width differ from the old 240. It is 150, from the button's
    // own 100; following the row's height of 200 would give 300.
    button.GetComponent<engine::RectTransform>()->sizeDelta.y = 100;
    button.GetTransform().SetParent(&screen->FindChild("Row")->GetTransform());
    a->Step(0.1f);
    EXPECT_EQ(told, (std::vector<float>{240.0f, 150.0f})) << "again under its new parent";
    // Switched off and on within one frame with the height unchanged, so the announcement comes
    // from the enabling and not from a new width.
    button.SetActive(false);
    button.SetActive(true);
    a->Step(0.1f);
    EXPECT_EQ(told.size(), 3u) << "and when enabled again";
}

TEST(TapToHide, APressHidesItsObject) {
    WidgetApp a;
    engine::GameObject* screen = a.Make(R"([{"name": "Hint", "components": [{"type": "RectTransform"},
        {"type": "Image"}, {"type": "Button"}, {"type": "TapToHide"}]}])"_json);
    // A frame runs before the click so that the components have started and can answer it.
    a->Step(0.1f);
    engine::GameObject& hint = *screen->FindChild("Hint");
    ASSERT_TRUE(hint.GetComponent<engine::Button>()->Click());
    // Checked without another step: the object is hidden by the click itself.
    EXPECT_FALSE(hint.ActiveSelf());
}

TEST(OpenUrlButton, OpensItsLinkAndTheVariantChoosesByTheLanguageTheTextsAreIn) {
    WidgetApp a;
    engine::GameObject* screen = a.Make(R"([
        {"name": "Policy", "components": [{"type": "Button"}, {"type": "OpenUrlButton", "url": "https://policy.example/"}]},
        {"name": "Community", "components": [{"type": "Button"},
            {"type": "VariantOpenUrlButton", "url": "https://ru.example/", "alternativeUrl": "https://en.example/"}]}])"_json);
    a->Step(0.1f);
    // The device holds the last link opened, so a press that opened nothing would return the
    // previous one. The presses below therefore expect a different link each time, and new cases
    // should keep alternating.
    const auto press = [&](const char* name) {
        screen->FindChild(name)->GetComponent<engine::Button>()->Click();
        return a.device->lastOpenedUrl;
    };
    EXPECT_EQ(press("Policy"), "https://policy.example/");
    // Without a chosen language the device's language decides; a chosen one overrides it. Russian
    // opens url and the other languages tried here open alternativeUrl.
    struct Case {
        engine::SystemLanguage device;
        std::optional<engine::SystemLanguage> chosen;
        const char* opened;
    };
    // The last two cases set device and choice against each other: an English device with Russian
    // chosen opens the Russian link, and a Russian device with Portuguese chosen opens the
    // alternative.
    const Case cases[] = {
        {engine::SystemLanguage::Russian, std::nullopt, "https://ru.example/"},
        {engine::SystemLanguage::German, std::nullopt, "https://en.example/"},
        {engine::SystemLanguage::English, engine::SystemLanguage::Russian, "https://ru.example/"},
        {engine::SystemLanguage::Russian, engine::SystemLanguage::Portuguese, "https://en.example/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        a.device->language = c.device;
        // Set in every case, also to no choice, so that nothing chosen in an earlier case carries
        // over.
        LocalizationManager::Of(*a).SetLanguageChoice(c.chosen);
        EXPECT_EQ(press("Community"), c.opened);
    }
}

TEST(CustomSlider, SetsTheFillOfThePictureOnItsObject) {
    WidgetApp a;
    engine::GameObject* screen = a.Make(R"([{"name": "Bar", "components": [{"type": "RectTransform"},
        {"type": "Image", "imageType": "Filled"}, {"type": "CustomSlider"}]},
        {"name": "Bare", "components": [{"type": "CustomSlider"}]}])"_json);
    auto* slider = screen->FindChild("Bar")->GetComponent<CustomSlider>();
    // The fill changes at once, without a step. A quarter is exact in binary, so both values can
    // be compared without a tolerance.
    slider->SetValue(0.25f);
    EXPECT_EQ(screen->FindChild("Bar")->GetComponent<engine::Image>()->FillAmount(), 0.25f);
    EXPECT_EQ(slider->Value(), 0.25f);
    auto* bare = screen->FindChild("Bare")->GetComponent<CustomSlider>();
    bare->SetValue(0.5f);
    // The slider does not remember the 0.5 by itself: without an Image the value is dropped and
    // reads back as 0.
    EXPECT_EQ(bare->Value(), 0.0f) << "no picture: nothing to fill, no crash";
}

}  // namespace
}  // namespace game
