/*
 * Checks the orbit camera's turning, pitch limits, wall avoidance, following and zoom around an
 * avatar that does not move. OrbitScene registers the avatar as the local player and places the
 * camera behind it; a test then sets sensitivity, zoom limits or obstacles, calls Init, feeds look
 * or zoom axes and steps frames. Axis values stay set until they are changed, so a test that wants
 * the camera to rest has to zero them.
 */
#include "game/world/ThirdPersonOrbitCam.h"

#include <gtest/gtest.h>

#include "engine/input/InputState.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/core/Linker.h"
#include "game/core/PlayerData.h"
#include "world/WorldTestScene.h"

namespace game {
namespace {

using testing::WorldTestScene;

const glm::vec3 PlayerFeet{1, 0, 1};

// A still avatar registered as the local player, and the orbit camera behind it, initialised.
struct OrbitScene {
    WorldTestScene scene;
    ThirdPersonOrbitCam* cam = nullptr;

    // The avatar is registered before the camera is made. The camera's place, 1.7 above the feet
    // and 3 behind, is the offset that later tests expect back as z = -3. Init is left to the
    // tests, since some set sensitivity, limits or obstacles before it.
    OrbitScene() {
        auto& avatar = scene.App().CreateObject("Avatar");
        avatar.GetTransform().SetPosition(PlayerFeet);
        auto& capsule = avatar.AddComponent<engine::CapsuleCollider>();
        capsule.SetCenter({0, 1, 0});
        capsule.SetRadius(0.3f);
        Linker::Instance(scene.App())->OnPlayerSpawned(capsule);
        auto& camera = scene.Camera({0, 0, 0});
        camera.GetTransform().SetPosition(PlayerFeet + glm::vec3(0, 1.7f, -3));
        cam = camera.GetComponent<ThirdPersonOrbitCam>();
    }
    void Look(float horizontal, float vertical, float seconds) {
        auto& input = engine::InputState::Of(scene.App());
        input.SetAxis("HorizontalLook", horizontal);
        input.SetAxis("VerticalLook", vertical);
        // Adding 0.5 rounds to the nearest frame: 0.1 s gives 6.5, cut to 6 frames. With 0 seconds
        // the axes are set and no frame runs.
        scene.Frames(static_cast<int>(seconds * 60 + 0.5f));
    }
};

TEST(ThirdPersonOrbitCam, RegistersAsTheCurrentCamera) {
    OrbitScene s;
    EXPECT_EQ(Linker::Instance(s.scene.App())->CameraTransform(), &s.cam->GetTransform());
}

TEST(ThirdPersonOrbitCam, LookSensitivityScalesTheTurn) {
    struct Case {
        float multi, yawAfterOneSecond;
    };
    for (const Case c : {Case{2.0f, 200.0f}, Case{0.5f, 50.0f}, Case{1.0f, 100.0f}}) {
        SCOPED_TRACE(c.multi);
        OrbitScene s;
        // Sensitivity is set before Init. At 1.0 a full deflection turns 100 degrees a second, so
        // 2.0 gives 200 and 0.5 gives 50.
        PlayerData::Of(s.scene.App()).SetLookSenseMulti(c.multi);
        s.cam->Init();
        s.Look(1, 0, 0.0f);
        s.scene.Frames(1);  // the fed axis counts from the next frame on
        const float start = s.cam->AngleH();
        s.Look(1, 0, 1.0f);
        EXPECT_NEAR(s.cam->AngleH() - start, c.yawAfterOneSecond, 0.5f);
    }
}

TEST(ThirdPersonOrbitCam, LookInputIsClampedAndPitchStaysInRange) {
    OrbitScene s;
    s.cam->Init();
    s.Look(0, 5, 2.0f);
    EXPECT_FLOAT_EQ(s.cam->AngleV(), 30.0f);
    // Six frames back must already lower the pitch. Had the angle gone on growing past 30 during
    // the two seconds above, it would still read 30 here.
    s.Look(0, -1, 0.1f);
    EXPECT_LT(s.cam->AngleV(), 30.0f) << "the clamp keeps no hidden excess";
    s.Look(0, -1, 3.0f);
    EXPECT_FLOAT_EQ(s.cam->AngleV(), -60.0f);
    const glm::vec3 forward = s.cam->GetTransform().Forward();
    EXPECT_NEAR(forward.y, -std::sin(glm::radians(60.0f)), 1e-3f) << "a negative pitch looks down";
}

TEST(ThirdPersonOrbitCam, BlockedViewPullsInBySteps) {
    struct Case {
        const char* name;
        glm::vec3 centre, size;  // of an obstacle, relative to the avatar's feet
        bool trigger;
        float z;  // the camera offset's z that results
    };
    // Candidate distances are tried from far to near. The box in the last row spans z -3.6 to
    // -2.4, so the steps at -3 and -2.5 lie inside it and -2 is the first clear one. When no step
    // is clear, the full -3 is kept. The trigger row repeats the 2.2 m wall, so the flag alone
    // changes the result from -1.5 to -3.
    const Case cases[] = {
        {"clear view", {0, -50, 0}, {1, 1, 1}, false, -3.0f},
        // The rays are as long as the full distance, so a step just in front of a wall still sees it.
        {"wall at 2.2 m", {0, 2, -2.2f}, {10, 4, 0.1f}, false, -1.5f},
        {"wall at 1.2 m", {0, 2, -1.2f}, {10, 4, 0.1f}, false, -0.5f},
        {"wall too close for any step", {0, 2, -0.2f}, {10, 4, 0.1f}, false, -3.0f},
        {"trigger volumes do not block", {0, 2, -2.2f}, {10, 4, 0.1f}, true, -3.0f},
        // Rays from inside a box miss it, so only the ray from the avatar sees this one.
        {"box around the far positions", {0, 1.7f, -3}, {1.2f, 1.2f, 1.2f}, false, -2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrbitScene s;
        auto& obstacle = s.scene.Box("Obstacle", PlayerFeet + c.centre, c.size);
        obstacle.GetComponent<engine::BoxCollider>()->SetTrigger(c.trigger);
        s.cam->Init();
        s.scene.Frames(1);
        EXPECT_FLOAT_EQ(s.cam->TargetCamOffset().z, c.z);
    }
}

TEST(ThirdPersonOrbitCam, FollowsTheAvatarOnlyAfterInit) {
    OrbitScene s;
    const glm::vec3 before = s.cam->GetTransform().Position();
    // Before Init neither the position nor the yaw may answer, even with the look axis held for
    // half a second.
    s.Look(1, 0, 0.5f);
    EXPECT_EQ(s.cam->GetTransform().Position(), before);
    EXPECT_EQ(s.cam->AngleH(), 0.0f);

    s.cam->Init();
    s.Look(0, 0, 2.0f);
    EXPECT_NEAR(glm::distance(s.cam->GetTransform().Position(), PlayerFeet + glm::vec3(0, 1.7f, -3)), 0.0f,
                1e-3f);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(ThirdPersonOrbitCam, TheWheelZoomsWithinTheAuthoredLimitsAndAWallStillPullsIn) {
    OrbitScene s;
    // The limits are given before Init, which starts the zoom at the authored 3.
    s.cam->Configure({{"zoomMin", 2.0f}, {"zoomMax", 6.0f}, {"zoomStep", 1.0f}});
    s.cam->Init();
    auto& input = engine::InputState::Of(s.scene.App());
    EXPECT_FLOAT_EQ(s.cam->ZoomDistance(), 3.0f) << "starts at the authored distance";
    // Negative values zoom out: 3 + 10 would be 13, which the limit cuts to 6.
    input.SetAxis("Zoom", -10);  // ten notches away from the player
    s.scene.Frames(2);
    EXPECT_FLOAT_EQ(s.cam->ZoomDistance(), 6.0f) << "no farther than zoomMax";
    EXPECT_FLOAT_EQ(s.cam->TargetCamOffset().z, -6.0f);
    input.SetAxis("Zoom", 0);
    // The wall spans z -4.75 to -4.25, between the avatar and the zoomed camera at -6.
    s.scene.Box("Wall", PlayerFeet + glm::vec3(0, 1.5f, -4.5f), {10, 5, 0.5f});
    s.scene.Frames(1);
    EXPECT_GT(s.cam->TargetCamOffset().z, -4.5f)
        << "a wall nearer than the zoomed distance pulls the camera in";
    // The wall is still there, yet the zoom distance reads 2: it holds the wheel's choice, apart
    // from any pull-in.
    input.SetAxis("Zoom", 20);
    s.scene.Frames(2);
    EXPECT_FLOAT_EQ(s.cam->ZoomDistance(), 2.0f) << "no nearer than zoomMin";
}

TEST(ThirdPersonOrbitCam, WithoutZoomLimitsTheWheelChangesNothing) {
    OrbitScene s;
    s.cam->Init();
    engine::InputState::Of(s.scene.App()).SetAxis("Zoom", 5);
    s.scene.Frames(2);
    EXPECT_FLOAT_EQ(s.cam->TargetCamOffset().z, -3.0f);
}

}  // namespace
}  // namespace game
