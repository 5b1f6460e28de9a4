/*
 * Checks how an avatar walks, turns, jumps, falls, sits and finds its floor, in a real application
 * stepped by hand at 60 frames a second. A test builds boxes and an avatar, adds a camera where
 * the walking direction matters, calls the controller directly and steps frames so that physics
 * and animation can answer. Results are read back from the controller, its rigidbody, the
 * colliders and the animator. Time stands still between Frames calls, so a value read right after
 * a call shows what that call did by itself.
 */
#include "game/world/MovementController.h"

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/Linker.h"
#include "game/world/CharAnimController.h"
#include "world/WorldTestScene.h"

namespace game {
namespace {

using testing::WorldTestScene;

float HorizontalSpeed(const glm::vec3& velocity) {
    return glm::length(glm::vec2(velocity.x, velocity.z));
}

// Avatars stand away from the world origin: a floor hit exactly there reads as no floor.
TEST(MovementController, PitchedCameraShortensOnlyTheForwardWalk) {
    // With the camera pitched down 30 degrees, its forward axis has a horizontal length of cos 30
    // = 0.866, while its right axis stays level. At a move speed of 5 that gives 4.33 forward or
    // backward and 5 sideways.
    struct Case {
        const char* name;
        float horizontal, vertical;
        float speedShare;  // of the move speed, on the ground
    };
    const Case cases[] = {
        {"forward", 0, 1, 0.866f},
        {"backward", 0, -1, 0.866f},
        {"sideways", 1, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldTestScene scene;
        scene.Floor();
        scene.Camera({30, 0, 0});  // pitched 30 degrees down
        auto& movement = *scene.Avatar({1, 0, 1}).GetComponent<MovementController>();
        scene.Frames(2);

        movement.NormalMove(c.horizontal, c.vertical);
        scene.Frames(3);

        EXPECT_NEAR(HorizontalSpeed(movement.MoveDirection() * movement.CurrentSpeed()),
                    c.speedShare * movement.MoveSpeed(), 1e-3f);
        EXPECT_NEAR(HorizontalSpeed(movement.Rig()->Velocity()), c.speedShare * movement.MoveSpeed(), 1e-2f)
            << "the body walks at that speed";
        EXPECT_NEAR(movement.Rig()->Velocity().y, 0.0f, 1e-3f) << "a pitched camera adds no climb";
    }
}

TEST(MovementController, AnyDeflectionWalksAtTheFullSpeed) {
    WorldTestScene scene;
    scene.Floor();
    scene.Camera({0, 0, 0});
    auto& avatar = scene.Avatar({1, 0, 1});
    auto& movement = *avatar.GetComponent<MovementController>();
    auto& animator = *avatar.GetComponent<engine::Animator>();
    struct Case {
        float horizontal, vertical, speed;
    };
    // Speed is full or nothing: a stick at 0.1 gives 5 just as one at 1 does. The zero row comes
    // after moving rows, so it also shows that centred input resets the speed.
    const Case cases[] = {{0.5f, 0, 5}, {1, 0, 5}, {0, 0.1f, 5}, {0.3f, -0.3f, 5}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.horizontal << ", " << c.vertical);
        movement.NormalMove(c.horizontal, c.vertical);
        EXPECT_FLOAT_EQ(movement.CurrentSpeed(), c.speed);
        EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), c.speed);
    }
}

TEST(MovementController, StopKeepsTheDirectionAndTurningFollowsIt) {
    WorldTestScene scene;
    scene.Floor();
    scene.Camera({0, 0, 0});
    auto& avatar = scene.Avatar({1, 0, 1});
    auto& movement = *avatar.GetComponent<MovementController>();
    // Turning takes time, so the input is repeated for 120 frames, two seconds, before the heading
    // is compared with +x, the right axis of the unturned camera.
    for (int i = 0; i < 120; ++i) {
        movement.NormalMove(1, 0);
        scene.Frames(1);
    }
    EXPECT_NEAR(glm::dot(avatar.GetTransform().Forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-3f)
        << "the avatar turns to look along its walk";
    movement.Stop();
    EXPECT_EQ(movement.CurrentSpeed(), 0.0f);
    EXPECT_EQ(movement.MoveDirection(), glm::vec3(1, 0, 0));
    scene.Frames(2);
    EXPECT_NEAR(HorizontalSpeed(movement.Rig()->Velocity()), 0.0f, 1e-3f);
}

TEST(MovementController, FloorAtAStepCornerAveragesTheCentreAndTheTwoHits) {
    // The ledge ends at 1.2 on x and z. The outer rays stand 0.4 from the avatar's centre at 1, so
    // those at 1.4 miss and those at 0.6 hit.
    WorldTestScene scene;
    // A ledge whose corner is just past the avatar on +x and +z; the ground below is out of reach.
    scene.Box("Ledge", {1.2f - 5, -0.5f, 1.2f - 5}, {10, 1, 10});
    scene.Box("Below", {0, -3, 0}, {20, 1, 20});
    // The bump spans x 0.55 to 0.65, under the -x ray but clear of the capsule, whose 0.3 radius
    // ends at 0.7.
    scene.Box("Bump", {0.6f, 0.15f, 1}, {0.1f, 0.3f, 0.1f});  // lifts the -x hit to 0.3
    auto& movement = *scene.Avatar({1, 0, 1}).GetComponent<MovementController>();
    scene.Frames(1);

    // The third argument is the ray's length. The ray starts 1 above the feet, so 1.6 reaches 0.6
    // below them, well short of the lower box's top at -2.5. A miss comes back as the zero vector.
    EXPECT_EQ(movement.FloorRaycast(0.4f, 0, 1.6f), glm::vec3(0.0f)) << "+x misses";
    EXPECT_EQ(movement.FloorRaycast(0, 0.4f, 1.6f), glm::vec3(0.0f)) << "+z misses";
    // Misses are left out of both the sum and the divisor. The hits are (1, 0, 1), (0.6, 0.3, 1)
    // and (1, 0, 0.6), which average to about (0.867, 0.1, 0.867).
    const glm::vec3 floor = movement.FindFloor();
    EXPECT_NEAR(floor.y, (0.0f + 0.3f + 0.0f) / 3, 5e-3f) << "within the physics' contact margin";
    EXPECT_NEAR(floor.x, (1.0f + 0.6f + 1.0f) / 3, 1e-4f);
    EXPECT_NEAR(floor.z, (1.0f + 1.0f + 0.6f) / 3, 1e-4f);
}

TEST(MovementController, FloorRayOnlySeesTheGroundLayersWithinReach) {
    WorldTestScene scene;
    auto& avatar = scene.Avatar({3, 0.5f, 3});
    auto& movement = *avatar.GetComponent<MovementController>();
    // Its top at 0 is within reach of rays that end at -0.1, so only its layer keeps it from
    // counting as floor.
    auto& other = scene.Box("Other layer", {3, -0.5f, 3}, {2, 1, 2});
    other.SetLayer(testing::AvatarLayer);
    scene.Box("Deep", {3, -1.5f, 3}, {4, 1, 4});  // top at -1, beyond the ray's 0.6 below the feet
    scene.Frames(1);
    EXPECT_FALSE(movement.IsGrounded());
    // Grounded defaults to true in the scene's animator controller, so false shows that the value
    // was written during the frame.
    EXPECT_FALSE(avatar.GetComponent<engine::Animator>()->GetBool("Grounded"));
}

TEST(MovementController, SeatedAvatarStaysPutWithoutGravityOrColliders) {
    WorldTestScene scene;
    auto& avatar = scene.Avatar({0, 3, 0});  // no floor: it would fall
    auto& movement = *avatar.GetComponent<MovementController>();
    scene.Frames(1);
    movement.Seat(true);
    movement.NormalMove(0, 1);
    scene.Frames(60);

    EXPECT_NEAR(glm::distance(avatar.GetTransform().Position(), glm::vec3(0, 3, 0)), 0.0f, 1e-4f);
    EXPECT_EQ(movement.VerticalSpeed(), 0.0f) << "no gravity gathers while seated";
    EXPECT_FALSE(avatar.GetComponent<engine::CapsuleCollider>()->IsEnabled());
    EXPECT_FALSE(avatar.GetComponent<engine::SphereCollider>()->IsEnabled());
    EXPECT_TRUE(movement.Rig()->IsKinematic());

    movement.Seat(false);
    EXPECT_TRUE(avatar.GetComponent<engine::CapsuleCollider>()->IsEnabled());
    EXPECT_TRUE(avatar.GetComponent<engine::SphereCollider>()->IsEnabled());
    EXPECT_FALSE(movement.Rig()->IsKinematic());
    scene.Frames(30);
    EXPECT_LT(avatar.GetTransform().Position().y, 2.5f) << "standing up in the air falls again";
}

TEST(MovementController, JumpIsRefusedAirborneSeatedOrWithControlsDisabled) {
    struct Case {
        const char* name;
        glm::vec3 feet;
        bool seat, controlsDisabled;
    };
    const Case cases[] = {
        {"airborne", {0, 3, 0}, false, false},
        {"seated", {1, 0, 1}, true, false},
        {"controls disabled", {1, 0, 1}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldTestScene scene;
        scene.Floor();
        auto& avatar = scene.Avatar(c.feet);
        auto& movement = *avatar.GetComponent<MovementController>();
        scene.Frames(1);
        movement.Seat(c.seat);
        movement.DisableControls(c.controlsDisabled);
        // An airborne avatar may already be falling after one frame, so the refusal is judged
        // against the earlier speed and not against zero.
        const float before = movement.VerticalSpeed();

        movement.Jump();

        EXPECT_FALSE(movement.IsJumping());
        EXPECT_EQ(movement.VerticalSpeed(), before);
        EXPECT_FALSE(avatar.GetComponent<engine::Animator>()->IsTriggerSet("Jump"));
    }
}

TEST(MovementController, JumpRisesFallsAndLandsOnTheFloor) {
    WorldTestScene scene;
    scene.Floor();
    auto& avatar = scene.Avatar({1, 0, 1});
    auto& movement = *avatar.GetComponent<MovementController>();
    scene.Frames(2);

    movement.Jump();
    // The jump state and the launch speed of 10 are set inside Jump itself, with no frame in
    // between, which is why the walk input just below is already refused.
    EXPECT_TRUE(movement.IsJumping());
    EXPECT_EQ(movement.VerticalSpeed(), 10.0f);
    movement.NormalMove(0, 1);
    EXPECT_EQ(movement.CurrentSpeed(), 0.0f) << "walking input is ignored during a jump";

    float highest = 0;
    // The animator's Jump state lasts 0.5 s, so these 60 frames, one second, outlast it. Landing
    // gets three more seconds, since the two need not end together.
    for (int i = 0; i < 60; ++i) {
        scene.Frames(1);
        highest = std::max(highest, avatar.GetTransform().Position().y);
    }
    EXPECT_GT(highest, 1.0f);
    EXPECT_FALSE(movement.IsJumping()) << "the jump state has ended";
    scene.Frames(180);
    EXPECT_NEAR(avatar.GetTransform().Position().y, 0.0f, 1e-3f) << "it lands on the floor";
    EXPECT_EQ(movement.VerticalSpeed(), 0.0f);
    EXPECT_TRUE(movement.IsGrounded());
}

TEST(MovementController, WalkingOffALedgeFallsAndSnapsToTheLowerFloor) {
    WorldTestScene scene;
    scene.Box("Ledge", {-5, -0.5f, 0}, {10, 1, 10});
    scene.Box("Below", {0, -2.5f, 0}, {40, 1, 40});  // top at -2
    scene.Camera({0, 0, 0});
    auto& avatar = scene.Avatar({-1, 0, 0});
    auto& movement = *avatar.GetComponent<MovementController>();
    scene.Frames(1);
    for (int i = 0; i < 60; ++i) {
        movement.NormalMove(1, 0);
        scene.Frames(1);
    }
    movement.Stop();
    scene.Frames(120);
    EXPECT_NEAR(avatar.GetTransform().Position().y, -2.0f, 1e-3f);
    EXPECT_EQ(movement.VerticalSpeed(), 0.0f);
}

// A shortcut that trusted the outer rays, or the centre alone, would drop or hold the avatar wrongly.
TEST(MovementController, AtALedgesEdgeTheCentreRayDecidesWhetherItStandsOrFalls) {
    struct Case {
        const char* name;
        float centreX;  // the ledge ends at x = 0; the outer rays reach 0.4 either side
        float expectedY;
    };
    // At -0.05 the +x ray, at 0.35, misses but the centre hits, so the avatar stands. At 0.05 the
    // -x ray, at -0.35, still hits the ledge but the centre misses, so it falls to -2.
    const Case cases[] = {
        {"centre just on the ledge", -0.05f, 0.0f},
        {"centre just past the edge", 0.05f, -2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldTestScene scene;
        scene.Box("Ledge", {-5, -0.5f, 0}, {10, 1, 10});
        scene.Box("Below", {0, -2.5f, 0}, {40, 1, 40});  // top at -2, beyond the rays from the ledge
        auto& avatar = scene.Avatar({c.centreX, 0, 0});
        scene.Frames(120);
        EXPECT_NEAR(avatar.GetTransform().Position().y, c.expectedY, 5e-3f);
        EXPECT_EQ(avatar.GetComponent<MovementController>()->VerticalSpeed(), 0.0f) << "it has come to rest";
    }
}

TEST(MovementController, StandsOnAnotherPlayersHeadButNeverOnItself) {
    WorldTestScene scene;
    scene.Floor();
    auto& below = scene.Avatar({1, 0, 1});
    auto& above = scene.Avatar({1, 2.1f, 1});  // the capsule below is 2 m tall
    // The avatar layer joins the ground layers here, which puts an avatar's own capsule among the
    // things its rays could hit. The upper avatar starts 0.1 above the head below it, inside the
    // rays' reach of 0.6.
    for (auto* avatar : {&below, &above}) {
        avatar->GetComponent<MovementController>()->Configure(
            {{"groundCheck", {testing::FloorLayer, testing::AvatarLayer}}});
    }
    scene.Frames(60);
    EXPECT_NEAR(below.GetTransform().Position().y, 0.0f, 5e-3f) << "its own capsule is not its floor";
    EXPECT_NEAR(above.GetTransform().Position().y, 2.0f, 2e-2f) << "the other's capsule is";
}

// A remote copy is placed by its owner's states; its own floor snapping would fight them.
TEST(MovementController, AKinematicBodyIsLeftWhereItWasPut) {
    WorldTestScene scene;
    scene.Floor();
    auto& avatar = scene.Avatar({1, 0.2f, 1});  // the floor is within the rays' reach
    // With a dynamic body the feet would come down to the floor at 0; a kinematic one gets neither
    // the snap nor the fall.
    avatar.GetComponent<engine::Rigidbody>()->SetKinematic(true);
    scene.Frames(30);
    EXPECT_NEAR(avatar.GetTransform().Position().y, 0.2f, 1e-5f);
}

TEST(MovementController, MoveSpeedFollowsTheCharacterHeightOrTheSharedSpeed) {
    WorldTestScene scene;
    auto& movement = *scene.Avatar({1, 0, 1}).GetComponent<MovementController>();
    const GameData& data = Linker::Instance(scene.App())->GameDataAsset();
    // Twice CharactersMinHeight gives twice CharactersBaseSpeed. The equal speed then replaces
    // that result, and both setters take effect without a frame.
    movement.SetNormalMoveSpeed(2 * data.CharactersMinHeight);
    EXPECT_FLOAT_EQ(movement.MoveSpeed(), 2 * data.CharactersBaseSpeed) << "twice the reference height";
    movement.SetEqualMoveSpeed();
    EXPECT_FLOAT_EQ(movement.MoveSpeed(), data.CharactersEqualSpeed);
}

}  // namespace
}  // namespace game
