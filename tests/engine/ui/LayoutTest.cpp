/*
 * Checks the rectangles that anchors, canvases, layout groups and scroll views produce. Positions
 * have their origin at the top left with y growing downwards. Tests set properties and read
 * CanvasRect or ScreenRect straight away without running a frame, so a rectangle has to reflect
 * the current settings whenever it is asked for. CanvasRect is in canvas units, and ScreenRect is
 * the same rectangle multiplied by the canvas scale.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LinearLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiTestApp.h"
#include "engine/ui/UiTree.h"

namespace engine {
namespace {

// Allows a thousandth of a unit per component, enough for float rounding in the sums but far below
// any layout step used here.
void ExpectRect(const Rect& actual, glm::vec2 position, glm::vec2 size) {
    EXPECT_NEAR(actual.position.x, position.x, 1e-3);
    EXPECT_NEAR(actual.position.y, position.y, 1e-3);
    EXPECT_NEAR(actual.size.x, size.x, 1e-3);
    EXPECT_NEAR(actual.size.y, size.y, 1e-3);
}

TEST(RectTransform, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        glm::vec2 position, size;
    };
    // Inside a parent at (100, 50) of 400 x 200.
    const Case cases[] = {
        {"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {280, 140}, {40, 20}},
        {"top-left corner with offset", {0, 0}, {0, 0}, {0, 0}, {10, 5}, {40, 20}, {110, 55}, {40, 20}},
        {"bottom-right by its own corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 20}, {460, 230}, {40, 20}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 60}, {380, 180}},
        {"top bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 30}, {100, 50}, {400, 30}},
    };
    testing::UiTestApp t;
    // One widget serves all cases, so each pass must assign all five properties or values from the
    // previous case would remain. RectIn takes the parent rectangle as an argument, which is why
    // no parent object is needed.
    auto& rect = t.App().CreateObject("Widget").AddComponent<RectTransform>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        rect.anchoredPosition = c.anchoredPosition;
        rect.sizeDelta = c.sizeDelta;
        ExpectRect(rect.RectIn({{100, 50}, {400, 200}}), c.position, c.size);
    }
}

TEST(Canvas, ScalesWithTheScreenAndGivesScreenRectangles) {
    testing::UiTestApp t;
    GameObject& root = t.App().CreateObject("Canvas");
    auto& canvas = root.AddComponent<Canvas>();
    GameObject& corner = t.Widget("Corner", &root.GetTransform(), {10, 10}, {100, 50});

    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1) << "the reference resolution until the window says otherwise";
    canvas.SetScreenSize({3840, 2160});
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 2);
    ExpectRect(corner.GetComponent<RectTransform>()->CanvasRect(), {10, 10}, {100, 50});
    ExpectRect(corner.GetComponent<RectTransform>()->ScreenRect(), {20, 20}, {200, 100});

    canvas.SetScreenSize({1920, 2160});  // twice as tall: the blend halves the difference in log space
    // The width ratio is 1 and the height ratio is 2; halfway between them in log space is 2 to
    // the power 0.5, about 1.414, where a plain average would give 1.5.
    EXPECT_NEAR(canvas.ScaleFactor(), std::sqrt(2.0f), 1e-5);
    // Zero takes the width ratio alone, so the scale is 1 and the canvas is as many units high as
    // the screen has pixels, 2160.
    canvas.matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1);
    ExpectRect(UiRectOf(root), {0, 0}, {1920, 2160});
}

// Guards against the window's clip turning into infinities (and its draw list aborting) when an
// overhead label comes close to the camera and is drawn at many pixels per canvas unit.
TEST(Canvas, AnUnclippedTreeStaysFiniteAtAnyDrawingScale) {
    testing::UiTestApp t;
    auto& root = t.App().CreateObject("Overhead");
    root.AddComponent<Canvas>().renderMode = Canvas::RenderMode::WorldSpace;
    std::vector<Rect> clips;
    WalkUi(*root.GetComponent<Canvas>(), [&](const UiNode& node) { clips.push_back(node.clip); });
    ASSERT_EQ(clips.size(), 1u);
    // A float ends near 3.4e38, so the clip must stay below about 3.4e32 for this factor to keep
    // it finite, yet reach beyond 1e9 to count as unbounded.
    const Rect pixels = clips[0].Scaled(1e6f);
    EXPECT_TRUE(std::isfinite(pixels.position.x) && std::isfinite(pixels.Max().x))
        << "scaled a million times";
    EXPECT_LT(clips[0].position.x, -1e9f) << "and still far beyond any screen";
}

TEST(VerticalLayoutGroup, StacksActiveChildrenWithPaddingAndSpacing) {
    testing::UiTestApp t;
    GameObject& box = t.Widget("Box", nullptr, {0, 0}, {300, 500});
    auto& layout = box.AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom, as the results show: children start at x 10 and y 5,
    // and stretched ones are 300 - 10 - 20 = 270 wide.
    layout.padding = {10, 20, 5, 15};
    layout.spacing = 4;
    // The odd position shows that the group overrides a child's own placement while keeping its
    // size.
    GameObject& first = t.Widget("First", &box.GetTransform(), {999, 999}, {100, 40});
    GameObject& hidden = t.Widget("Hidden", &box.GetTransform(), {0, 0}, {100, 40});
    GameObject& second = t.Widget("Second", &box.GetTransform(), {0, 0}, {50, 60});
    hidden.SetActive(false);

    ExpectRect(first.GetComponent<RectTransform>()->CanvasRect(), {10, 5}, {100, 40});
    // 5 + 40 + 4 = 49: the hidden child between the two takes neither height nor an extra gap.
    ExpectRect(second.GetComponent<RectTransform>()->CanvasRect(), {10, 49}, {50, 60});

    layout.stretchChildren = true;
    layout.childAlignment = Alignment::LowerLeft;
    // The two children and the gap are 104 high and end at 500 - 15 = 485, so the column starts at
    // 381 and the second child at 381 + 44 = 425.
    ExpectRect(second.GetComponent<RectTransform>()->CanvasRect(), {10, 425}, {270, 60});
    // Only the height is worked out from the children, 124 in total; the width comes back as it
    // was passed in.
    EXPECT_EQ(layout.PreferredSize({300, 500}), glm::vec2(300, 5 + 40 + 4 + 60 + 15));
}

TEST(HorizontalLayoutGroup, CentresARowOnBothAxes) {
    testing::UiTestApp t;
    GameObject& bar = t.Widget("Bar", nullptr, {0, 0}, {200, 100});
    auto& layout = bar.AddComponent<HorizontalLayoutGroup>();
    layout.spacing = 10;
    layout.childAlignment = Alignment::MiddleCenter;
    GameObject& a = t.Widget("A", &bar.GetTransform(), {0, 0}, {40, 20});
    GameObject& b = t.Widget("B", &bar.GetTransform(), {0, 0}, {60, 40});
    // The row is 40 + 10 + 60 = 110 wide, which leaves (200 - 110) / 2 = 45 on the left.
    // Vertically the children are centred one by one: (100 - 20) / 2 = 40 here and (100 - 40) / 2
    // = 30 for the other.
    ExpectRect(a.GetComponent<RectTransform>()->CanvasRect(), {45, 40}, {40, 20});
    ExpectRect(b.GetComponent<RectTransform>()->CanvasRect(), {95, 30}, {60, 40});
}

TEST(GridLayoutGroup, PlacesCellsRowByRow) {
    struct Case {
        const char* name;
        GridLayoutGroup::Constraint constraint;
        int count;
        float width;
        int columns;
    };
    // Five cells in two rows need 5 / 2 rounded up, so three columns. The flexible width of 235
    // fits four columns exactly, because the last one needs no gap after it. A width of 10 is less
    // than the padding alone and still gives one column.
    const Case cases[] = {
        {"three fixed columns", GridLayoutGroup::Constraint::FixedColumnCount, 3, 1000, 3},
        {"two fixed rows", GridLayoutGroup::Constraint::FixedRowCount, 2, 1000, 3},
        {"as many as fit", GridLayoutGroup::Constraint::Flexible, 1, 2 * 10 + 4 * 50 + 3 * 5, 4},
        {"at least one", GridLayoutGroup::Constraint::Flexible, 1, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::UiTestApp t;
        GameObject& panel = t.Widget("Emoji", nullptr, {0, 0}, {c.width, 800});
        auto& grid = panel.AddComponent<GridLayoutGroup>();
        grid.cellSize = {50, 30};
        grid.spacing = {5, 8};
        grid.padding = {10, 10, 20, 0};
        grid.constraint = c.constraint;
        grid.constraintCount = c.count;
        std::vector<RectTransform*> cells;
        for (int i = 0; i < 5; ++i) {
            cells.push_back(
                t.Widget("Cell", &panel.GetTransform(), {0, 0}, {1, 1}).GetComponent<RectTransform>());
        }
        for (int i = 0; i < 5; ++i) {
            const int column = i % c.columns;
            const int row = i / c.columns;
            ExpectRect(cells[static_cast<std::size_t>(i)]->CanvasRect(),
                       {10 + static_cast<float>(column) * 55, 20 + static_cast<float>(row) * 38}, {50, 30});
        }
    }
}

TEST(LayoutGroup, AFittedContentFollowsItsChildren) {
    testing::UiTestApp t;
    GameObject& viewport = t.Widget("Viewport", nullptr, {0, 0}, {200, 100});
    GameObject& content = t.Widget("Content", &viewport.GetTransform(), {0, 0}, {200, 0});
    auto& layout = content.AddComponent<VerticalLayoutGroup>();
    // The content has a height of 0 of its own; fitting replaces it with 4 * 50 + 10 + 10 = 220,
    // even though the viewport is only 100 high.
    layout.fitHeight = true;
    layout.padding = {0, 0, 10, 10};
    for (int i = 0; i < 4; ++i) {
        t.Widget("Line", &content.GetTransform(), {0, 0}, {200, 50});
    }
    ExpectRect(content.GetComponent<RectTransform>()->CanvasRect(), {0, 0}, {200, 220});
}

TEST(ScrollRect, NormalizedPositionMovesTheContentWithinItsOverflow) {
    testing::UiTestApp t;
    GameObject& view = t.Widget("List", nullptr, {0, 0}, {200, 100});
    auto& scroll = view.AddComponent<ScrollRect>();
    GameObject& content = t.Widget("Content", &view.GetTransform(), {0, 0}, {200, 400});
    scroll.SetContent(content.GetComponent<RectTransform>());
    std::vector<glm::vec2> seen;
    scroll.onValueChanged.AddListener([&](glm::vec2 p) { seen.push_back(p); });

    EXPECT_EQ(scroll.NormalizedPosition(), glm::vec2(0, 1)) << "content at the top";
    // The content is 400 high in a view of 100, so 300 units can be scrolled. A vertical position
    // of 1 is the top and 0 the bottom, where the content sits at -300.
    EXPECT_EQ(scroll.Overflow(), glm::vec2(0, 300));
    scroll.SetNormalizedPosition({0, 0});
    ExpectRect(content.GetComponent<RectTransform>()->CanvasRect(), {0, -300}, {200, 400});
    // Clamped to 0, where the view already is, so no event fires. Scrolling by 150 of the 300
    // units then goes back up to 0.5, the second and last event.
    scroll.SetNormalizedPosition({0, -5});
    scroll.ScrollBy({0, 150});
    EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 0.5f);
    ASSERT_EQ(seen.size(), 2u) << "clamped at the bottom, no change";
    EXPECT_EQ(seen[1], glm::vec2(0, 0.5f));
}

}  // namespace
}  // namespace engine
