/*
 * Checks which widget a press at a screen point reaches, given canvas order, sibling order,
 * blocking graphics, scroll clipping and screen scale. Two canvases with different sort orders
 * form the fixture, and the tests place overlapping widgets on them and probe points in the
 * overlaps. A hit carries both the object that was struck and the widget that takes the press; the
 * two differ when something blocks without responding.
 */
#include "engine/ui/UiHitTest.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestApp.h"

namespace engine {
namespace {

struct Screen {
    // Must stay the first member: back and front are built by Root(), which uses it, and members
    // are initialised in order of declaration.
    testing::UiTestApp t;
    GameObject& back = Root("Back", 0);
    GameObject& front = Root("Front", 5);

    GameObject& Root(const char* name, int sortOrder) {
        GameObject& o = t.App().CreateObject(name);
        o.AddComponent<Canvas>().sortOrder = sortOrder;
        return o;
    }
    Button& AddButton(GameObject& parent, const char* name, glm::vec2 position, glm::vec2 size) {
        GameObject& o = t.Widget(name, &parent.GetTransform(), position, size);
        o.AddComponent<Image>();
        return o.AddComponent<Button>();
    }
    // Returns null both when nothing was struck and when the struck object has no usable widget.
    // Tests that need to tell these apart look at HitTest(...).object.
    Selectable* At(glm::vec2 point) { return HitTest(t.App(), point).widget; }
};

TEST(HitTest, PicksTheTopmostInteractableWidget) {
    Screen s;
    // Low covers 0 to 100 on both axes, Later 50 to 150 and OnTop 120 to 220, so (60, 60) lies in
    // the first two and (130, 130) in the last two.
    Button& low = s.AddButton(s.back, "Low", {0, 0}, {100, 100});
    Button& later = s.AddButton(s.back, "Later", {50, 50}, {100, 100});
    Button& onTop = s.AddButton(s.front, "OnTop", {120, 120}, {100, 100});
    // The canvas of higher sort order was created first: order on screen is by sort order.
    s.t.App().CreateObject("Last").AddComponent<Canvas>().sortOrder = 1;

    EXPECT_EQ(s.At({10, 10}), &low);
    EXPECT_EQ(s.At({60, 60}), &later) << "a later sibling is drawn over an earlier one";
    EXPECT_EQ(s.At({130, 130}), &onTop) << "the canvas of higher sort order is on top";
    EXPECT_EQ(s.At({500, 500}), nullptr);
    EXPECT_EQ(HitTest(s.t.App(), {500, 500}).object, nullptr);

    onTop.Object().SetActive(false);
    EXPECT_EQ(s.At({130, 130}), &later) << "an inactive widget is not there";
    later.interactable = false;
    EXPECT_EQ(s.At({60, 60}), nullptr) << "a disabled button on top swallows the press";
    // The press did strike Later and stopped there; it does not fall through to Low underneath.
    EXPECT_EQ(HitTest(s.t.App(), {60, 60}).object, &later.Object());
}

TEST(HitTest, ALabelPassesThePressToItsButtonAndABackgroundBlocks) {
    Screen s;
    Button& play = s.AddButton(s.back, "Play", {0, 0}, {200, 80});
    // The label covers the whole button and accepts presses itself, so the button is found only by
    // going up from the label to its parent.
    GameObject& label = s.t.Widget("Label", &play.GetTransform(), {0, 0}, {200, 80});
    label.AddComponent<Text>().raycastTarget = true;
    EXPECT_EQ(s.At({20, 20}), &play);

    GameObject& modal = s.t.Widget("Modal", &s.front.GetTransform(), {0, 0}, {1920, 1080});
    modal.AddComponent<Image>();
    EXPECT_EQ(s.At({20, 20}), nullptr) << "a panel background covers what is behind it";
    modal.GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(s.At({20, 20}), &play);
}

TEST(HitTest, FollowsScreenScaleAndScrollClipping) {
    Screen s;
    GameObject& view = s.t.Widget("List", &s.back.GetTransform(), {0, 0}, {200, 100});
    auto& scroll = view.AddComponent<ScrollRect>();
    GameObject& content = s.t.Widget("Content", &view.GetTransform(), {0, 0}, {200, 400});
    scroll.SetContent(content.GetComponent<RectTransform>());
    // The item spans 150 to 200 vertically in a viewport 100 high. The point (10, 160) is inside
    // the item but is clipped away.
    Button& item = s.AddButton(content, "Item", {0, 150}, {200, 50});

    EXPECT_EQ(s.At({10, 160}), nullptr) << "below the viewport";
    scroll.SetNormalizedPosition({0, 0.5f});  // content moved up by 150
    EXPECT_EQ(s.At({10, 10}), &item);

    // Twice the reference resolution gives a scale of 2, so (20, 20) maps to (10, 10) on the
    // canvas and (10, 210) to (5, 105), past the viewport's lower edge at 100.
    SetScreenSize(s.t.App(), {3840, 2160});
    EXPECT_EQ(s.At({20, 20}), &item);
    EXPECT_EQ(s.At({10, 210}), nullptr);
}

}  // namespace
}  // namespace engine
