/*
 * Checks that the menu camera glides at a steady speed between viewpoints and stops exactly there.
 * The test sends it from the default view to the shop view and back, looking once on the way and
 * once after ample time.
 */
#include "game/world/CamPositionController.h"

#include <gtest/gtest.h>

#include "game/world/CameraMath.h"
#include "world/WorldTestScene.h"

namespace game {
namespace {

using testing::WorldTestScene;

TEST(CamPositionController, GlidesToTheShopViewAndBack) {
    WorldTestScene scene;
    auto& app = scene.App();
    auto& camera = app.CreateObject("Menu camera");
    auto& home = app.CreateObject("Default view");
    auto& shop = app.CreateObject("Shop view");
    // The shop view is 20 units and 90 degrees away, so at 10 of each per second the move takes 2
    // seconds and the turn 9.
    shop.GetTransform().SetPositionAndRotation({20, 0, 0}, engine::EulerDegrees(0, 90, 0));
    auto& lootbox = app.CreateObject("Lootbox view");
    auto& glide = app.CreateObject("Glide").AddComponent<CamPositionController>();
    glide.SetTransforms(&camera.GetTransform(), &home.GetTransform(), &shop.GetTransform(),
                        &lootbox.GetTransform());
    ASSERT_EQ(CamPositionController::Instance(app), &glide);
    scene.Frames(10);
    EXPECT_EQ(camera.GetTransform().Position(), glm::vec3(0.0f)) << "no viewpoint set, no movement";

    glide.SetShopPosition();
    scene.Frames(60);
    EXPECT_NEAR(camera.GetTransform().Position().x, 10.0f, 1e-3f) << "10 units per second";
    EXPECT_NEAR(AngleDegrees(camera.GetTransform().Rotation(), glm::quat(1, 0, 0, 0)), 10.0f, 1e-2f)
        << "10 degrees per second";
    // Ten more seconds, longer than the 8 the turn still needs, so the camera must rest on the
    // view and not run past it.
    scene.Frames(600);
    EXPECT_TRUE(NearlyEqual(camera.GetTransform().Position(), shop.GetTransform().Position()));
    EXPECT_TRUE(NearlyEqual(camera.GetTransform().Rotation(), shop.GetTransform().Rotation()));

    glide.SetDefaultPosition();
    // One second back from x = 20 brings the camera to 10 again.
    scene.Frames(60);
    EXPECT_NEAR(camera.GetTransform().Position().x, 10.0f, 1e-3f);
    scene.Frames(600);
    EXPECT_TRUE(NearlyEqual(camera.GetTransform().Position(), glm::vec3(0.0f)));
}

}  // namespace
}  // namespace game
