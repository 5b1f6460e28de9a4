/*
 * Draws small scenes into a real window on a test display, reads the frames back and checks their
 * pixels. Each test builds an application and a WindowLoop over it, asks for a capture, runs a
 * frame and then reads the picture. World points are projected through the loop's last view, and
 * interface rectangles are scaled from points to pixels, to find where to look. Comparing two
 * captures shows whether merging, shadows or smoothing changed the picture. Clicks and resizes go
 * in before a frame, and their effect is read after it.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <cmath>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiQuery.h"
#include "frontend/SceneRenderer.h"
#include "frontend/SceneTarget.h"
#include "frontend/Screenshot.h"
#include "frontend/TestScene.h"
#include "frontend/Window.h"
#include "frontend/WindowLoop.h"
#include "frontend/WindowTestGuard.h"
#include "frontend/XvfbSession.h"
#include "support/WindowClicks.h"

namespace frontend {
namespace {

using namespace frontend::testing;

// Mean of the squares minus the square of the mean, over brightness. One flat colour gives about
// 0, while half black and half white gives 65025 / 2 - 127.5 * 127.5 = 16256. The image must hold
// at least one pixel, as the sums are divided by the pixel count.
double Variance(const Image& image) {
    double sum = 0;
    double squares = 0;
    const std::size_t pixels = image.rgba.size() / 4;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        const double luma = 0.3 * image.rgba[i] + 0.59 * image.rgba[i + 1] + 0.11 * image.rgba[i + 2];
        sum += luma;
        squares += luma * luma;
    }
    const double mean = sum / static_cast<double>(pixels);
    return squares / static_cast<double>(pixels) - mean * mean;
}

// Casting drops the fraction, so 12.9 falls in pixel 12.
glm::ivec2 Pixel(glm::vec2 point) {
    return {static_cast<int>(point.x), static_cast<int>(point.y)};
}

using testsupport::PushClick;

// Compares red, green and blue one by one and ignores alpha. The expected colour runs from 0 to 1:
// 0.5 becomes 128, and a tolerance of 2 then accepts 126 to 130.
bool IsColor(glm::u8vec4 pixel, glm::vec4 expected, int tolerance) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(static_cast<int>(pixel[c]) - static_cast<int>(std::lround(expected[c] * 255))) >
            tolerance) {
            return false;
        }
    }
    return true;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        _window =
            OpenTestWindow(_display, {.title = "frontend test", .width = 320, .height = 240, .vsync = false});
    }

    // Declared before the window so that it outlives it: members are destroyed in reverse order,
    // and the window is opened on this display.
    frontend::testing::XvfbSession _display;
    std::unique_ptr<Window> _window;
};

TEST_F(WindowTest, SceneScreenshotShowsClearColourAndBothCapsulesWhereTheyStand) {
    engine::Application app(TestConfig("frontend_scene_screenshot_test"));
    BuildScene(app);
    WindowLoop loop(*_window, app);
    ASSERT_TRUE(loop.IsReady());
    // A capture has to be requested before the frame that should be read back.
    loop.RequestCapture();
    ASSERT_TRUE(loop.Frame(1.0f / 60));
    ASSERT_TRUE(loop.LastCapture());
    const Image& shot = *loop.LastCapture();
    ASSERT_EQ(shot.width, _window->DrawableSize().x);

    // Checked first, so that a blank frame is reported as such before the colour checks below fail
    // on it.
    EXPECT_GT(Variance(shot), 100.0) << "the frame is blank";
    EXPECT_TRUE(IsColor(shot.At(2, 2), ClearColor, 2))
        << "the sky above the floor shows the camera's clear colour";

    const glm::vec2 size{static_cast<float>(shot.width), static_cast<float>(shot.height)};
    // WorldToScreen may give no point, hence the check before either result is dereferenced. The
    // size passed in is the capture's own, so the results are pixels of this image.
    const auto red = loop.LastView().WorldToScreen({-1.5f, 1, 0}, size);
    const auto blue = loop.LastView().WorldToScreen({1.5f, 1, 0}, size);
    ASSERT_TRUE(red && blue);
    EXPECT_LT(red->x, size.x / 2) << "the capsule on the left of the scene is on the left of the screen";
    const glm::u8vec4 redPixel = shot.At(static_cast<int>(red->x), static_cast<int>(red->y));
    const glm::u8vec4 bluePixel = shot.At(static_cast<int>(blue->x), static_cast<int>(blue->y));
    // Compares channels with each other instead of with a fixed colour, because shading changes
    // the brightness but leaves red well ahead of the others.
    EXPECT_GT(redPixel.r, 2 * redPixel.g) << "red capsule at its projected centre";
    EXPECT_GT(redPixel.r, 2 * redPixel.b);
    EXPECT_GT(bluePixel.b, 2 * bluePixel.r) << "blue capsule at its projected centre";

    const std::filesystem::path png =
        std::filesystem::temp_directory_path() / "frontend_scene_screenshot_test.png";
    ASSERT_TRUE(SavePng(shot, png));
    const auto decoded = DecodePng(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, shot.width);
    EXPECT_EQ(decoded->rgba, shot.rgba) << "the PNG holds exactly the pixels read back";
    std::filesystem::remove(png);
}

// Share of pixels whose colour differs by more than a rounding step between two frames.
double ChangedShare(const Image& a, const Image& b) {
    // Both images must have the same size, since b is read with a's indices. Each pixel counts
    // once however many channels differ, and alpha is ignored.
    std::size_t changed = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (std::abs(static_cast<int>(a.rgba[i + c]) - static_cast<int>(b.rgba[i + c])) > 3) {
                ++changed;
                break;
            }
        }
    }
    return static_cast<double>(changed) / static_cast<double>(a.rgba.size() / 4);
}

// Returns a copy, so an earlier picture survives later captures. If no capture came back, the
// result is an empty image.
Image Capture(WindowLoop& loop) {
    loop.RequestCapture();
    EXPECT_TRUE(loop.Frame(1.0f / 60));
    return loop.LastCapture() ? *loop.LastCapture() : Image{};
}

// Guards the merging of still scenery into world-space meshes: baked positions, normals and
// colours must draw the picture the single meshes drew, and a piece that moves must leave the merge.
TEST_F(WindowTest, StillSceneryLooksTheSameOnceMergedAndAMovedPieceIsDrawnWhereItNowStands) {
    engine::Application app(TestConfig("frontend_static_batch_test"));
    BuildScene(app);
    WindowLoop loop(*_window, app);
    // Taken on the loop's first frame, before the scenery has stood still long enough to be
    // merged.
    const Image single = Capture(loop);
    // Runs a little past the settling time, so the next capture shows the merged meshes.
    for (int f = 0; f < StaticBatch::SettleFrames + 2; ++f) {
        loop.Frame(1.0f / 60);
    }
    const Image merged = Capture(loop);
    ASSERT_EQ(single.rgba.size(), merged.rgba.size());
    // At 320 by 240 pixels, 0.005 allows fewer than 384 of 76800 pixels to differ.
    EXPECT_LT(ChangedShare(single, merged), 0.005) << "merged scenery draws as the single meshes did";
    EXPECT_LT(loop.Scene().DrawnMeshCount(), 3u) << "floor and both capsules in one merged mesh";

    app.Find("Red player")->GetTransform().SetPosition({-1.5f, 1, 3});
    // A point that does not project gives an all-zero pixel, and 0 > 0 is false, so it counts as
    // not red.
    const auto redAt = [&](const Image& shot, glm::vec3 world) {
        const glm::vec2 size{static_cast<float>(shot.width), static_cast<float>(shot.height)};
        const auto point = loop.LastView().WorldToScreen(world, size);
        const glm::u8vec4 p =
            point ? shot.At(static_cast<int>(point->x), static_cast<int>(point->y)) : glm::u8vec4{};
        return p.r > 2 * p.g && p.r > 2 * p.b;
    };
    // Captured on the first frame after the move, when the piece must already be out of the merge.
    const Image moved = Capture(loop);
    EXPECT_TRUE(redAt(moved, {-1.5f, 1.2f, 3})) << "the moved capsule is drawn at its new place";
    EXPECT_FALSE(redAt(moved, {-1.5f, 0.4f, 0})) << "and not left behind in the merge";
    for (int f = 0; f < StaticBatch::SettleFrames + 2; ++f) {
        loop.Frame(1.0f / 60);
    }
    const Image settled = Capture(loop);
    EXPECT_TRUE(redAt(settled, {-1.5f, 1.2f, 3})) << "merged again where it stands still";
    // Merging again must not change the picture, so it is held against the frame drawn while the
    // capsule was still separate.
    EXPECT_LT(ChangedShare(moved, settled), 0.005);
}

// The frame's shadow map is mended only where moving casters stood, and casters are left out when
// their shadow falls out of view: a capsule moved away and back leaves the same picture, and a pole
// out of view on the sun's side still lays its shadow into it.
TEST_F(WindowTest, MovingCastersLeaveNoShadowBehindAndOneOutOfViewStillCastsIntoIt) {
    engine::Application app(TestConfig("frontend_moving_shadows_test"));
    BuildScene(app);
    app.Find("Sun")->GetTransform().SetRotation(engine::EulerDegrees(30, 90, 0));  // low, from -x
    engine::GameObject& pole = app.CreateObject("Pole");
    auto& poleMesh = pole.AddComponent<engine::MeshRenderer>();
    poleMesh.shape = engine::MeshRenderer::Shape::Box;
    poleMesh.size = {0.4f, 4.0f, 0.4f};
    WindowLoop loop(*_window, app);
    engine::Transform& red = app.Find("Red player")->GetTransform();
    int frames = 0;
    // The pole sways by a hair every frame, so it stays a moving caster.
    const auto shot = [&](glm::vec3 redAt) {
        red.SetPosition(redAt);
        pole.GetTransform().SetPosition({++frames % 2 == 0 ? -8.0f : -8.002f, 2, 1});
        return Capture(loop);
    };
    // Lets the still scenery settle first, so that the pictures compared below do not differ
    // through merging.
    for (int f = 0; f < StaticBatch::SettleFrames + 2; ++f) {
        shot({-1.5f, 1, 0});
    }
    const Image before = shot({-1.5f, 1, 0});
    // This frame draws the capsule's shadow at the other place; its picture is not needed. It also
    // puts the two compared frames two apart, so the pole stands at the same x in both.
    shot({-1.5f, 1, 3});
    const Image back = shot({-1.5f, 1, 0});
    EXPECT_LT(ChangedShare(before, back), 0.002) << "no shadow is left where the capsule stood";

    const glm::vec2 size{static_cast<float>(back.width), static_cast<float>(back.height)};
    const auto poleOnScreen = loop.LastView().WorldToScreen({-8, 2, 1}, size);
    // No point at all, or one left of the screen's edge, both mean that the pole itself adds no
    // pixels.
    EXPECT_TRUE(!poleOnScreen || poleOnScreen->x < 0) << "the pole stands out of view";
    // Switches off only the shadow. As the pole is out of view, any real difference between the
    // next picture and the last one comes from its shadow.
    poleMesh.castsShadow = false;
    const Image withoutPole = shot({-1.5f, 1, 0});
    EXPECT_GT(ChangedShare(back, withoutPole), 0.005) << "the pole's shadow lies in view";
}

// Each smoothing keeps the picture (surfaces and sky where they were) and changes only a thin share
// of pixels along the edges; a stored number that names no mode falls back to the default.
TEST_F(WindowTest, EachAntiAliasingKeepsThePictureAndSoftensOnlyEdges) {
    engine::Application app(TestConfig("frontend_anti_aliasing_test"));
    BuildScene(app);
    WindowLoop loop(*_window, app);
    // Set before the first frame, so the reference picture has no smoothing whatever the default
    // is.
    app.Prefs().SetInt(AntiAliasingKey, static_cast<int>(AntiAliasing::Off));
    const Image sharp = Capture(loop);
    for (const AntiAliasing mode : {AntiAliasing::Edges, AntiAliasing::Samples2, AntiAliasing::Samples4}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // The loop is already running, so this also checks that a changed setting takes effect on
        // the very next frame.
        app.Prefs().SetInt(AntiAliasingKey, static_cast<int>(mode));
        EXPECT_EQ(ChosenAntiAliasing(app), mode);
        const Image smooth = Capture(loop);
        ASSERT_EQ(smooth.rgba.size(), sharp.rgba.size());
        const double changed = ChangedShare(sharp, smooth);
        // Any change above zero proves that the mode did something; the upper limit of a tenth,
        // 7680 pixels at 320 by 240, would be passed if surfaces shifted or changed colour.
        EXPECT_GT(changed, 0.0) << "edges are softened";
        EXPECT_LT(changed, 0.1) << "only edges change";
        EXPECT_TRUE(IsColor(smooth.At(2, 2), ClearColor, 2));
    }
    app.Prefs().SetInt(AntiAliasingKey, 3);
    EXPECT_EQ(ChosenAntiAliasing(app), DefaultAntiAliasing());
}

TEST_F(WindowTest, MenuPanelTextColourTagAndButtonAreDrawnWhereTheModelLaysThemOut) {
    engine::Application app(TestConfig("frontend_menu_screenshot_test"));
    BuildScene(app);
    WindowLoop loop(*_window, app);
    loop.RequestCapture();
    ASSERT_TRUE(loop.Frame(1.0f / 60));
    const Image& shot = *loop.LastCapture();
    // Layout is measured in points and the capture in pixels; on a display with 2 pixels per
    // point, a button at x = 10 begins at pixel 20.
    const float pixelsPerPoint = _window->PixelsPerPoint();

    // A missing widget is reported with its path and yields an empty rectangle, so the lookup
    // itself never dereferences null.
    const auto rectOf = [&](const char* path) {
        const auto* rect = engine::FindWidget<engine::RectTransform>(app, path);
        EXPECT_NE(rect, nullptr) << path;
        return rect ? rect->ScreenRect().Scaled(pixelsPerPoint) : engine::Rect{};
    };
    const engine::Rect panel = rectOf("Menu/Panel");
    const engine::Rect button = rectOf("Menu/Play");
    ASSERT_GT(panel.size.x, 100.0f);
    // Looks 3 pixels in from the corner, to stay off the border of the rectangle.
    const glm::ivec2 panelCorner = Pixel(panel.Max() - glm::vec2(3.0f));
    EXPECT_TRUE(IsColor(shot.At(panelCorner.x, panelCorner.y), PanelGreen, 2))
        << "panel colour inside its rectangle";
    const glm::ivec2 buttonCorner = Pixel(button.position + glm::vec2(3.0f));
    EXPECT_TRUE(IsColor(shot.At(buttonCorner.x, buttonCorner.y), ButtonOrange, 2)) << "button colour";

    // The name in the title is tagged gold; the rest of the title is white.
    int gold = 0;
    int white = 0;
    for (int y = static_cast<int>(panel.position.y); y < static_cast<int>(panel.Max().y); ++y) {
        for (int x = static_cast<int>(panel.position.x); x < static_cast<int>(panel.Max().x); ++x) {
            const glm::u8vec4 p = shot.At(x, y);
            // Gold needs blue below 80 and white needs it above 220, so no pixel counts as both.
            // Blended pixels at the edges of letters may count as neither, which is why only a
            // minimum is asked for.
            gold += p.r > 200 && p.g > 170 && p.b < 80 ? 1 : 0;
            white += p.r > 220 && p.g > 220 && p.b > 220 ? 1 : 0;
        }
    }
    EXPECT_GT(gold, 20) << "the colour tag is drawn as a colour";
    EXPECT_GT(white, 20) << "the untagged text keeps the label's colour";
}

TEST_F(WindowTest, AClickOnTheButtonsRectangleCallsItsListenersAndAClickBesideItDoesNot) {
    engine::Application app(TestConfig("frontend_click_test"));
    BuildScene(app);
    WindowLoop loop(*_window, app);
    ASSERT_TRUE(loop.Frame(1.0f / 60));  // the first frame tells the canvas the window's size
    auto* button = engine::FindWidget<engine::Button>(app, "Menu/Play");
    ASSERT_NE(button, nullptr);
    int clicks = 0;
    // The listener holds a reference to the local counter, so the counter must live as long as
    // clicks can still arrive.
    button->onClick.AddListener([&] { ++clicks; });
    const engine::Rect rect = button->Object().GetComponent<engine::RectTransform>()->ScreenRect();

    // The click only waits in the queue until the next frame handles it. The rectangle stays in
    // points here, unlike in the pixel checks.
    PushClick(rect.Center());
    loop.Frame(1.0f / 60);
    EXPECT_EQ(clicks, 1) << "a click inside the button";

    // 20 points right of the button's right edge but 5 above its bottom, so only the horizontal
    // position puts it outside.
    PushClick(rect.Max() + glm::vec2(20.0f, -5.0f));
    PushClick(engine::FindWidget<engine::RectTransform>(app, "Menu/Panel")->ScreenRect().Center());
    loop.Frame(1.0f / 60);
    // The counter is not reset, so 1 means that neither of the two new clicks was added.
    EXPECT_EQ(clicks, 1) << "clicks beside the button and on the panel";
}

}  // namespace
}  // namespace frontend

namespace frontend {
namespace {

using namespace frontend::testing;

// The overhead title stands over its capsule wherever the camera is, drawn facing the screen.
TEST_F(WindowTest, WorldSpaceCanvasIsDrawnAtItsObjectsProjectedPositionFacingTheCamera) {
    engine::Application app(TestConfig("frontend_world_canvas_test"));
    BuildScene(app);
    AddOverheadTitle(app);
    WindowLoop loop(*_window, app);
    loop.RequestCapture();
    ASSERT_TRUE(loop.Frame(1.0f / 60));
    const Image& shot = *loop.LastCapture();
    const glm::vec2 size{static_cast<float>(shot.width), static_cast<float>(shot.height)};
    const auto centre = loop.LastView().WorldToScreen({-1.5f, 2.6f, 0}, size);
    ASSERT_TRUE(centre);
    // One metre to the right of the centre at the same height and depth, which turns a metre of
    // the scene into a number of pixels.
    const auto rightEdge = loop.LastView().WorldToScreen({-0.5f, 2.6f, 0}, size);
    const float halfWidth = rightEdge->x - centre->x;  // a metre on screen
    ASSERT_GT(halfWidth, 10.0f);

    // With a metre of 20 pixels this looks 18 pixels left of the centre, just inside the black
    // holder, and the next check looks 24 pixels left, just outside it.
    EXPECT_TRUE(IsColor(shot.At(static_cast<int>(centre->x - halfWidth * 0.9f), static_cast<int>(centre->y)),
                        glm::vec4(0, 0, 0, 1), 2))
        << "the holder reaches a metre to the left of the canvas's centre";
    EXPECT_FALSE(IsColor(shot.At(static_cast<int>(centre->x - halfWidth * 1.2f), static_cast<int>(centre->y)),
                         glm::vec4(0, 0, 0, 1), 2))
        << "and no further";
    int gold = 0;
    // Scans the full width of the holder but only a quarter of a metre above and below the centre.
    for (int y = static_cast<int>(centre->y - halfWidth * 0.25f);
         y < static_cast<int>(centre->y + halfWidth * 0.25f); ++y) {
        for (int x = static_cast<int>(centre->x - halfWidth); x < static_cast<int>(centre->x + halfWidth);
             ++x) {
            const glm::u8vec4 p = shot.At(x, y);
            // The upper limit on green and the low blue keep white text from counting as gold.
            gold += p.r > 200 && p.g > 150 && p.g < 215 && p.b < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(gold, 5) << "the level is drawn in its tag's gold";
}

}  // namespace
}  // namespace frontend

namespace frontend {
namespace {

using namespace frontend::testing;

// A resized window draws at its new size, and the canvas lays out again for it.
TEST_F(WindowTest, AfterAResizeTheFrameAndTheLayoutFollowTheNewSize) {
    engine::Application app(TestConfig("frontend_resize_test"));
    BuildScene(app);
    WindowLoop loop(*_window, app);
    ASSERT_TRUE(loop.Frame(1.0f / 60));
    auto* play = engine::FindWidget<engine::RectTransform>(app, "Menu/Play");
    ASSERT_NE(play, nullptr);
    // A copy of the old layout; the widget pointer stays in use and gives the new rectangle after
    // the resize.
    const engine::Rect before = play->ScreenRect();

    // Resized before the frame runs, so this one frame has to pick up the new size, lay out again
    // and draw at it.
    SDL_SetWindowSize(_window->Handle(), 480, 360);
    loop.RequestCapture();
    ASSERT_TRUE(loop.Frame(1.0f / 60));
    // Stops here if the window did not change, since the checks below would then say nothing about
    // the layout.
    ASSERT_EQ(_window->Size(), glm::ivec2(480, 360)) << "the window took the new size";
    EXPECT_EQ(loop.LastCapture()->width, _window->DrawableSize().x);
    EXPECT_EQ(loop.LastCapture()->height, _window->DrawableSize().y);
    const engine::Rect after = play->ScreenRect();
    EXPECT_GT(after.Max().y, before.Max().y) << "the button anchored to the bottom moved down with the edge";
    // The gap under the button is 10 points at the old size and grows with the button. If the
    // button became 1.5 times as high, the gap would be 15 and its lower edge would lie at 345.
    EXPECT_NEAR(after.Max().y, 360.0f - 10.0f * after.size.y / before.size.y, 1.0f);
}

}  // namespace
}  // namespace frontend
