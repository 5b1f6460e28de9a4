/*
 * Builds UI trees from JSON templates in a headless application and checks two things: how widgets
 * are looked up, and how component properties are read. The lookup and configuration tests each
 * build the shared Menu definition in their own UiTestApp, so neither sees objects made by the
 * other. The last test feeds one bad property at a time to a small template and reads the
 * application's error log to see how the problem was reported.
 */
#include "engine/ui/UiQuery.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LinearLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestApp.h"

namespace engine {
namespace {

// The object names matter to the lookups: "Play" occurs twice, first under the active "Main" and
// again, not interactable, under the inactive "Profile". Reordering the children changes which one
// a bare name finds. Some values are given in a form that configuration must alter, such as
// fillAmount 3 and the lower-case "ann lee".
const nlohmann::json Menu = R"({
  "name": "Menu",
  "components": [{"type": "Canvas", "sortOrder": 3, "referenceResolution": [1280, 720]}],
  "children": [
    {"name": "Main", "components": [{"type": "RectTransform", "stretch": true}],
     "children": [
       {"name": "Play", "components": [
          {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
           "anchoredPosition": [0, 20], "sizeDelta": [300, 80]},
          {"type": "Image", "sprite": "ButtonBlue", "color": "#FFFFFF80"},
          {"type": "Button"}],
        "children": [{"name": "Label", "components": [
          {"type": "RectTransform", "stretch": true},
          {"type": "Text", "text": "<color=yellow>Play</color>", "fontSize": 32, "alignment": "MiddleCenter"}]}]},
       {"name": "Timer", "components": [{"type": "RectTransform"},
          {"type": "Image", "imageType": "Filled", "fillAmount": 3}]}
     ]},
    {"name": "Profile", "active": false, "components": [{"type": "RectTransform", "stretch": true}],
     "children": [
       {"name": "Name", "components": [{"type": "RectTransform"},
          {"type": "InputField", "validation": "Name", "characterLimit": 16, "text": "ann lee"}]},
       {"name": "List", "components": [{"type": "RectTransform"}, {"type": "ScrollRect", "content": "Items"}],
        "children": [{"name": "Items", "components": [{"type": "RectTransform"},
          {"type": "GridLayoutGroup", "cellSize": [64, 64], "spacing": [4, 4], "constraint": "FixedColumnCount",
           "constraintCount": 5, "padding": [1, 2, 3, 4]}]}]},
       {"name": "Play", "components": [{"type": "RectTransform"}, {"type": "Button", "interactable": false}]}
     ]}
  ]
})"_json;

TEST(UiQuery, FindsWidgetsByPathOrByName) {
    testing::UiTestApp t;
    GameObject& menu = t.Build(Menu);

    Button* play = FindWidget<Button>(menu, "Main/Play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(FindWidget<Button>(menu, "Play"), play) << "a bare name finds the first depth first";
    // The longer path steps past the first "Play" and reaches the second, which the template marks
    // as not interactable.
    EXPECT_EQ(FindWidget<Button>(menu, "Profile/Play")->interactable, false) << "inactive ones are found too";
    // A path may begin below the root's children: "Play/Label" leads to the same label as the full
    // path.
    EXPECT_EQ(FindWidget<Text>(menu, "Play/Label"), FindWidget<Text>(menu, "Main/Play/Label"));
    EXPECT_EQ(FindWidget<Button>(t.App(), "Menu/Main/Play"), play) << "from the application, by root name";
    EXPECT_EQ(FindWidget<InputField>(t.App(), "Name"), FindWidget<InputField>(menu, "Profile/Name"));
    EXPECT_EQ(FindWidget<Button>(menu, "Main/Nothing"), nullptr);
    // The type is part of the query: "Main/Play" carries an Image and a Button but no Text, so the
    // result is null rather than the Text of its child.
    EXPECT_EQ(FindWidget<Text>(menu, "Main/Play"), nullptr) << "the object is there, the widget type is not";
}

TEST(UiComponents, TemplatesConfigureEveryWidget) {
    testing::UiTestApp t;
    GameObject& menu = t.Build(Menu);

    const auto* canvas = menu.GetComponent<Canvas>();
    EXPECT_EQ(canvas->sortOrder, 3);
    EXPECT_EQ(canvas->Size(), glm::vec2(1280, 720));
    const auto* play = FindWidget<RectTransform>(menu, "Main/Play");
    // The anchor is half of 1280, so 640; the pivot takes off half the width, 640 - 150 = 490.
    // Vertically the anchor and pivot are 0 and the offset is 20, measured downwards from the
    // canvas top.
    EXPECT_EQ(play->CanvasRect(), (Rect{{490, 20}, {300, 80}})) << "hanging from the top centre";
    const auto* image = FindWidget<Image>(menu, "Main/Play");
    EXPECT_EQ(image->sprite, "ButtonBlue");
    // The last two hex digits are the alpha: 0x80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(image->color.a, 128.0f / 255.0f, 1e-6);
    // The template asks for 3, and FillAmount() limits it to a full 1.
    EXPECT_FLOAT_EQ(FindWidget<Image>(menu, "Timer")->FillAmount(), 1);
    const auto* label = FindWidget<Text>(menu, "Label");
    // PlainText() leaves out the colour tags that the template's text carries.
    EXPECT_EQ(label->PlainText(), "Play");
    EXPECT_EQ(label->alignment, Alignment::MiddleCenter);
    // The "Name" validation also applies to the text given in the template, capitalising each word
    // of "ann lee".
    EXPECT_EQ(FindWidget<InputField>(menu, "Name")->Text(), "Ann Lee");
    EXPECT_EQ(FindWidget<InputField>(menu, "Name")->CharacterLimit(), 16);
    const auto* grid = FindWidget<GridLayoutGroup>(menu, "Items");
    EXPECT_EQ(grid->constraintCount, 5);
    // The template's padding is [1, 2, 3, 4], and bottom takes the fourth number.
    EXPECT_EQ(grid->padding.bottom, 4);
    EXPECT_EQ(FindWidget<ScrollRect>(menu, "List")->Content(), FindWidget<RectTransform>(menu, "Items"))
        << "the content path is resolved when the view wakes";
}

TEST(UiComponents, AWrongPropertyIsNamedWithItsValueAndTheTemplateStillBuilds) {
    struct Case {
        const char* type;
        const char* key;
        nlohmann::json value;
    };
    // Each value is wrong in its own way: an unknown enum name, a malformed colour, an unknown
    // validation, a count of zero, and a one-element array where sizeDelta takes two numbers.
    const Case cases[] = {
        {"Text", "alignment", "Sideways"},     {"Image", "color", "#XYZ"},
        {"InputField", "validation", "Email"}, {"GridLayoutGroup", "constraintCount", 0},
        {"RectTransform", "sizeDelta", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // A fresh application for each case starts with its own log, so the single error counted
        // below belongs to this case.
        testing::UiTestApp t;
        // nlohmann turns a list of pairs that start with strings into an object, here {"type":
        // "Text", "alignment": "Sideways"} for the first case.
        const nlohmann::json component = {{"type", c.type}, {c.key, c.value}};
        EXPECT_NE(
            t.App().InstantiateJson({{"name", "Broken"}, {"components", {component}}}, "template Broken"),
            nullptr);
        // Fatal on a wrong count, because the next line reads element 0.
        ASSERT_EQ(t.App().GetLog().Errors().size(), 1u);
        const std::string error = t.App().GetLog().Errors()[0];
        EXPECT_NE(error.find("Component " + std::string(c.type) + " on Broken"), std::string::npos) << error;
        // dump() writes the value as JSON, so strings keep their quotes: property "alignment" =
        // "Sideways", but property "sizeDelta" = [1].
        EXPECT_NE(error.find("property \"" + std::string(c.key) + "\" = " + c.value.dump()),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find("its default is kept"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace engine
