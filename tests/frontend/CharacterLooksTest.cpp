// The shipped characters as the window draws them: each one's outline against a plain background,
// and a walking avatar's legs between two frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/app/Application.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ContentLibrary.h"
#include "frontend/Screenshot.h"
#include "frontend/TestScene.h"
#include "frontend/Window.h"
#include "frontend/WindowLoop.h"
#include "frontend/WindowTestGuard.h"
#include "frontend/XvfbSession.h"
#include "game/core/GameData.h"
#include "game/world/WorldComponents.h"

namespace frontend {
namespace {

using namespace frontend::testing;

// The window size is also the size of the silhouettes: Mismatch indexes their pixels by Width, so
// captures must be exactly this wide.
constexpr int Width = 480;
constexpr int Height = 360;
constexpr float Dt = 1.0f / 60.0f;

// Pixels where something was drawn over the camera's clear colour.
struct Silhouette {
    // One byte for each pixel, row by row, 1 where something was drawn. The box below starts
    // inside out, so the first covered pixel sets all four sides, and a silhouette with nothing
    // drawn spans no rows or columns.
    std::vector<std::uint8_t> covered;
    int area = 0;
    int top = Height;  // the covered box, inclusive
    int bottom = -1;
    int left = Width;
    int right = -1;
};

Silhouette SilhouetteOf(const Image& shot) {
    Silhouette s;
    s.covered.assign(static_cast<std::size_t>(shot.width * shot.height), 0);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const glm::u8vec4 p = shot.At(x, y);
            // Sums the red, green and blue differences from the clear colour and ignores alpha.
            // The margin of 24 absorbs small rounding differences: 8 off in each channel still
            // counts as background, 9 in each gives 27 and counts as drawn.
            int distance = 0;
            for (int c = 0; c < 3; ++c) {
                distance += std::abs(static_cast<int>(p[c]) - static_cast<int>(ClearColor[c] * 255));
            }
            if (distance > 24) {
                s.covered[static_cast<std::size_t>(y * shot.width + x)] = 1;
                ++s.area;
                s.top = std::min(s.top, y);
                s.bottom = std::max(s.bottom, y);
                s.left = std::min(s.left, x);
                s.right = std::max(s.right, x);
            }
        }
    }
    return s;
}

// Share of the two outlines' union that only one of them covers, within rows [from, to).
double Mismatch(const Silhouette& a, const Silhouette& b, int from = 0, int to = Height) {
    // Counts pixels covered by at least one outline and pixels covered by exactly one. Two
    // outlines of 100 pixels that share 60 have a union of 140, of which 80 belong to one only,
    // giving about 0.57. Equal outlines give 0 and separate ones 1.
    int either = 0;
    int one = 0;
    // Only rows and columns inside the two boxes together are visited. The box's bottom is
    // inclusive while `to` is exclusive, hence the + 1.
    from = std::max(from, std::min(a.top, b.top));
    to = std::min(to, std::max(a.bottom, b.bottom) + 1);
    const int left = std::min(a.left, b.left);
    const int right = std::max(a.right, b.right);
    for (int y = from; y < to; ++y) {
        for (int x = left; x <= right; ++x) {
            const auto i = static_cast<std::size_t>(y * Width + x);
            either += a.covered[i] || b.covered[i] ? 1 : 0;
            one += a.covered[i] != b.covered[i] ? 1 : 0;
        }
    }
    // With nothing covered in these rows there is no union to divide by, and the outlines count as
    // equal.
    return either == 0 ? 0.0 : static_cast<double>(one) / either;
}

// Sets up a real window over an application that uses the shipped content, with one light and one
// camera, and gives the tests helpers to aim, capture and collect shots.
class CharacterLooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        _window = OpenTestWindow(_display,
                                 {.title = "characters", .width = Width, .height = Height, .vsync = false});
        // Without a window the set-up ends here, with the application, camera and loop still null.
        if (_window == nullptr) {
            return;
        }
        engine::AppConfig config = TestConfig("frontend_character_looks_test");
        // Only the content folder is replaced by the game's own; the data folder stays the test's.
        config.contentDir = GAME_CONTENT_DIR;
        _app = std::make_unique<engine::Application>(config);
        // Component and behaviour types are registered before the tests instantiate the templates
        // and the controller that name them.
        RegisterTypes(*_app);
        engine::RegisterAnimationComponents(_app->ComponentTypes());
        game::RegisterWorldBehaviours(engine::StateMachineBehaviourTypes::Of(*_app));
        engine::GameObject& sun = _app->CreateObject("Sun");
        sun.AddComponent<engine::Light>();
        sun.GetTransform().SetRotation(engine::EulerDegrees(50, 150, 0));
        _camera = &_app->CreateObject("Camera").AddComponent<engine::Camera>();
        _camera->clearColor = ClearColor;
        _loop = std::make_unique<WindowLoop>(*_window, *_app);
        ASSERT_TRUE(_loop->IsReady()) << ::testing::PrintToString(_app->GetLog().Errors());
    }

    // The camera at eye height, `distance` metres from the origin along `from`, looking at it.
    void LookFrom(glm::vec3 from, float distance) {
        // The yaw points back along `from`: for {1, 0, 0} it is -90 degrees, facing -x. There is
        // no pitch, so the view stays level at 1.4 and passes above the origin. `from` should be a
        // horizontal unit vector, or the distance is scaled by its length.
        const float yaw = glm::degrees(std::atan2(-from.x, -from.z));
        _camera->GetTransform().SetPosition(from * distance + glm::vec3(0, 1.4f, 0));
        _camera->GetTransform().SetRotation(engine::EulerDegrees(0, yaw, 0));
    }

    // The middle of each shot, 14 to a row, kept for the documentation.
    void AddToLineup(const Image& shot, std::size_t index) {
        constexpr int Cell = Width / 3;
        constexpr int PerRow = 14;
        // The sheet is allocated at the first shot: 14 cells of 160 pixels by three rows of 360,
        // so 2240x1080, with room for 42 shots.
        if (_lineup.rgba.empty()) {
            _lineup.width = Cell * PerRow;
            _lineup.height = Height * 3;
            _lineup.rgba.assign(static_cast<std::size_t>(_lineup.width * _lineup.height * 4), 0);
        }
        // Index 15 goes to the second cell of the second row, at x 160, y 360. From index 42 on,
        // the row lies below the sheet and the loop copies nothing.
        const int cellX = static_cast<int>(index % PerRow) * Cell;
        const int cellY = static_cast<int>(index / PerRow) * Height;
        for (int y = 0; y < Height && cellY + y < _lineup.height; ++y) {
            // Skips the left third of each row and copies the middle one, columns 160 to 319, at
            // four bytes a pixel.
            const auto from = shot.rgba.begin() + (y * shot.width + Cell) * 4;
            std::copy(from, from + Cell * 4,
                      _lineup.rgba.begin() + ((cellY + y) * _lineup.width + cellX) * 4);
        }
    }

    // The request has to come before the frame that fulfils it. Taking a shot therefore also runs
    // one frame of Dt, which counts in the timing of the animation test.
    Image Capture() {
        _loop->RequestCapture();
        _loop->Frame(Dt);
        return *_loop->LastCapture();
    }

    // Members are destroyed in reverse order, so the loop goes before the application and window
    // it was built on, and the display goes last. The camera pointer is not owned; its object
    // belongs to the application.
    testing::XvfbSession _display;
    std::unique_ptr<Window> _window;
    std::unique_ptr<engine::Application> _app;
    engine::Camera* _camera = nullptr;
    std::unique_ptr<WindowLoop> _loop;
    Image _lineup;
};

// A generator that gives two characters one body (or draws none at all) fails here: every
// character, seen from the front, covers a place on the screen that the other does not.
TEST_F(CharacterLooksTest, EveryTwoCharactersDrawDifferentSilhouettes) {
    const auto text = _app->Content().TextResource("GameData");
    const auto data = text ? game::GameData::FromJson(*text) : std::nullopt;
    ASSERT_TRUE(data);
    // The 42 characters also fill the line-up sheet's three rows of 14 exactly.
    ASSERT_EQ(data->Characters.size(), 42u);
    LookFrom({0, 0, 1}, 3.0f);
    std::vector<Silhouette> outlines;
    for (const game::CharacterData& character : data->Characters) {
        engine::GameObject* model = _app->Instantiate(character.ModelTemplate, glm::vec3(0));
        ASSERT_NE(model, nullptr) << character.ModelTemplate;
        outlines.push_back(SilhouetteOf(Capture()));
        AddToLineup(*_loop->LastCapture(), outlines.size() - 1);
        // The model is removed before the next one is placed on the same spot, so each shot holds
        // a single character.
        _app->DestroyImmediate(*model);
        EXPECT_GT(outlines.back().area, 500) << character.Image << " is drawn";
    }
    // All 861 pairs are compared but only the closest is kept, so a failure names the pair most
    // alike.
    double closest = 1.0;
    std::string closestPair;
    for (std::size_t a = 0; a < outlines.size(); ++a) {
        for (std::size_t b = a + 1; b < outlines.size(); ++b) {
            const double mismatch = Mismatch(outlines[a], outlines[b]);
            if (mismatch < closest) {
                closest = mismatch;
                closestPair = data->Characters[a].Image + " and " + data->Characters[b].Image;
            }
        }
    }
    EXPECT_GT(closest, 0.05) << closestPair << " have nearly the same outline";
    if (const char* folder = std::getenv("FRONTEND_TEST_SCREENSHOTS")) {
        SavePng(_lineup, std::filesystem::path(folder) / "characters.png");
    }
}

// Seen from the side, a walking avatar's legs take another shape half a step later while its head
// keeps its place; standing, they do not move.
TEST_F(CharacterLooksTest, AWalkingAvatarsLegsMoveBetweenTwoFrames) {
    engine::GameObject& avatar = _app->CreateObject("Avatar");
    auto& animator = avatar.AddComponent<engine::Animator>();
    animator.Configure({{"controller", "Character controller"}});
    engine::GameObject* model = _app->Instantiate("Char_Rex", glm::vec3(0));
    ASSERT_NE(model, nullptr);
    model->GetTransform().SetParent(&avatar.GetTransform(), false);
    LookFrom({1, 0, 0}, 5.0f);
    // Half a second of frames lets the controller settle before the standing pose is taken.
    for (int i = 0; i < 30; ++i) {
        _loop->Frame(Dt);
    }
    const Silhouette standing = SilhouetteOf(Capture());
    ASSERT_GT(standing.area, 500) << "the avatar is drawn";
    // Rows count downwards, so from `middle` to the bottom are the legs, and above `neck` is the
    // top sixth with the head. A figure from row 60 to row 300 gives middle 180 and neck 100. Both
    // are taken from the standing pose and reused for the walking shots.
    const int middle = (standing.top + standing.bottom) / 2;
    const int neck = standing.top + (standing.bottom - standing.top) / 6;
    EXPECT_LT(Mismatch(standing, SilhouetteOf(Capture()), middle, Height), 0.05)
        << "standing legs keep still";

    animator.SetFloat("Speed", 3.0f);
    for (int i = 0; i < 30; ++i) {
        _loop->Frame(Dt);  // past the crossfade into the walk
    }
    const Silhouette stride = SilhouetteOf(Capture());
    // With the frame that Capture runs, the two walking shots are 16 frames apart, about 0.27
    // seconds.
    for (int i = 0; i < 15; ++i) {
        _loop->Frame(Dt);
    }
    const Silhouette later = SilhouetteOf(Capture());
    EXPECT_GT(Mismatch(stride, later, middle, Height), 0.2) << "the legs swing";
    // The head is compared with the legs rather than with a fixed limit, since walking may move it
    // a little too.
    EXPECT_LT(Mismatch(stride, later, 0, neck), Mismatch(stride, later, middle, Height))
        << "the head moves less than the legs";
}

}  // namespace
}  // namespace frontend
