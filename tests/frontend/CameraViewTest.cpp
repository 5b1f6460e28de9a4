/*
 * Checks how a camera view maps world points to screen pixels, with a main camera in the scene and
 * without one. Each test creates its own application, places a camera object by code, takes a view
 * from MakeCameraView and projects known points through it.
 */
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/render/MeshRenderer.h"
#include "frontend/CameraView.h"

namespace frontend {
namespace {

// Both tests use the same folder under the system's temporary directory.
engine::AppConfig TestConfig() {
    engine::AppConfig config;
    config.dataDir = std::filesystem::temp_directory_path() / "frontend_camera_view_test";
    config.contentDir = config.dataDir / "content";
    config.clock = std::make_shared<engine::ManualClock>();
    return config;
}

// Objects to the camera's right must appear on the right of the screen, above it higher up.
TEST(CameraView, ProjectsTheEnginesFrameWithRightOnTheRightAndUpOnTop) {
    engine::Application app(TestConfig());
    engine::GameObject& cameraObject = app.CreateObject("Camera");
    cameraObject.AddComponent<engine::Camera>();
    // Ten units back on z with no rotation, the camera looks along +z at the origin.
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    const CameraView view = MakeCameraView(app, 1.0f);
    ASSERT_TRUE(view.fromScene);
    const glm::vec2 screen{200, 100};

    const auto centre = view.WorldToScreen({0, 0, 0}, screen);
    ASSERT_TRUE(centre);
    // The origin lies on the view axis, so it lands in the middle of the 200x100 screen.
    EXPECT_NEAR(centre->x, 100.0f, 1e-3f);
    EXPECT_NEAR(centre->y, 50.0f, 1e-3f);
    const auto rightUp = view.WorldToScreen({1, 1, 0}, screen);
    ASSERT_TRUE(rightUp);
    EXPECT_GT(rightUp->x, 100.0f);
    // Screen y grows downwards, so a higher point has a smaller y.
    EXPECT_LT(rightUp->y, 50.0f);
    EXPECT_FALSE(view.WorldToScreen({0, 0, -20}, screen))
        << "a point behind the camera has no screen position";
    // Depth is measured from the camera along its view: 5 - (-10) = 15.
    EXPECT_NEAR(view.Depth({0, 0, 5}), 15.0f, 1e-4f);

    // Turned half way round, the camera sees +x on its left.
    cameraObject.GetTransform().SetRotation(engine::EulerDegrees(0, 180, 0));
    // Moved to the other side as well, so the origin stays in front of the turned camera.
    cameraObject.GetTransform().SetPosition({0, 0, 10});
    const auto turned = MakeCameraView(app, 1.0f).WorldToScreen({1, 0, 0}, screen);
    ASSERT_TRUE(turned);
    EXPECT_LT(turned->x, 100.0f);
}

// A camera does exist here, but with isMain off it is passed over and fromScene reports the
// fallback. The default view still centres the origin: 80, 45 on a 160x90 screen.
TEST(CameraView, FallsBackToADefaultViewOfTheOriginWithoutAMainCamera) {
    engine::Application app(TestConfig());
    engine::GameObject& cameraObject = app.CreateObject("Side camera");
    cameraObject.AddComponent<engine::Camera>().isMain = false;
    const CameraView view = MakeCameraView(app, 16.0f / 9.0f);
    EXPECT_FALSE(view.fromScene);
    const auto origin = view.WorldToScreen({0, 0, 0}, {160, 90});
    ASSERT_TRUE(origin);
    EXPECT_NEAR(origin->x, 80.0f, 1e-3f);
    EXPECT_NEAR(origin->y, 45.0f, 1e-3f);
}

}  // namespace
}  // namespace frontend
