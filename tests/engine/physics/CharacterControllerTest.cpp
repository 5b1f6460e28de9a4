/*
 * Checks how a character controller moves through a scene of floors, boxes and bodies. Each test
 * builds its scene, runs at least one physics frame, then calls Move and compares the returned
 * contact flags and the final position with values worked out from the sizes. The walker's centre
 * is its position, so standing on the floor at y = 0 puts it at 1 m plus the skin width.
 */
#include "engine/physics/CharacterController.h"

#include <gtest/gtest.h>

#include "engine/core/TestApplication.h"
#include "engine/physics/PhysicsTestScene.h"

namespace {

using namespace enginetest;
using engine::CharacterController;

// A walker 2 m tall and 0.5 m in radius whose position is its centre.
CharacterController& MakeWalker(engine::Application& app, glm::vec3 position) {
    engine::GameObject& walker = app.CreateObject("Walker");
    walker.GetTransform().SetPosition(position);
    return walker.AddComponent<CharacterController>();
}

// The size holds full edge lengths, so a face lies half of it from the centre: a box at x = 3 that
// is 1 wide has its near face at 2.5. Without a Rigidbody it stays where it is put.
engine::GameObject& MakeBox(engine::Application& app, const char* name, glm::vec3 centre, glm::vec3 size,
                            bool trigger = false) {
    engine::GameObject& box = app.CreateObject(name);
    box.GetTransform().SetPosition(centre);
    auto& collider = box.AddComponent<engine::BoxCollider>();
    collider.SetSize(size);
    collider.SetTrigger(trigger);
    return box;
}

TEST(CharacterController, FallsOntoTheFloorStopsASkinAboveItAndIsGrounded) {
    TestApplication app;
    MakeFloor(*app);
    CharacterController& walker = MakeWalker(*app, {0, 3, 0});
    app.Frames(1, PhysicsStep);
    // The centre goes from 3 to 1.5, which leaves the feet at 0.5, still clear of the floor.
    EXPECT_EQ(walker.Move({0, -1.5f, 0}), CharacterController::None) << "a metre and a half of free fall";
    EXPECT_FALSE(walker.IsGrounded());
    // A full move would bring the centre to 0 and the feet to -1, so the floor has to cut it
    // short.
    EXPECT_EQ(walker.Move({0, -1.5f, 0}), CharacterController::Below);
    EXPECT_TRUE(walker.IsGrounded());
    EXPECT_NEAR(walker.GetTransform().Position().y, 1.0f + walker.skinWidth, 0.01f);
    EXPECT_EQ(walker.Move({0, -0.01f, 0}), CharacterController::Below)
        << "a little gravity on the ground keeps it grounded without sinking";
    EXPECT_NEAR(walker.GetTransform().Position().y, 1.0f + walker.skinWidth, 0.01f);
    walker.Move({0, 0.5f, 0});
    EXPECT_FALSE(walker.IsGrounded()) << "a jump leaves the ground";
}

TEST(CharacterController, AWallStopsItAndAnAngledMoveSlidesAlongTheWall) {
    TestApplication app;
    MakeFloor(*app);
    MakeBox(*app, "Wall", {3, 1, 0}, {1, 2, 10});  // its face at x = 2.5
    CharacterController& walker = MakeWalker(*app, {0, 1.2f, 0});
    app.Frames(1, PhysicsStep);
    EXPECT_EQ(walker.Move({4, 0, 0}), CharacterController::Sides);
    EXPECT_NEAR(walker.GetTransform().Position().x, 2.5f - 0.5f - walker.skinWidth, 0.01f);
    walker.Move({1, 0, 1});
    EXPECT_NEAR(walker.GetTransform().Position().x, 2.5f - 0.5f - walker.skinWidth, 0.01f) << "not into it";
    EXPECT_NEAR(walker.GetTransform().Position().z, 1.0f, 0.01f) << "the rest of the move slides along";
}

TEST(CharacterController, PassesThroughTriggersAndIsASolidToBodies) {
    TestApplication app;
    MakeFloor(*app);
    engine::GameObject& volume = MakeBox(*app, "Volume", {2, 1, 0}, {1, 2, 2}, true);
    volume.AddComponent<ContactRecorder>();
    CharacterController& walker = MakeWalker(*app, {0, 1.1f, 0});
    engine::Rigidbody& ball = MakeCapsuleBody(*app, "Ball", {0, 4, 0});
    app.Frames(1, PhysicsStep);
    EXPECT_EQ(walker.Move({4, 0, 0}), CharacterController::None);
    EXPECT_NEAR(walker.GetTransform().Position().x, 4.0f, 1e-4f);

    // The body's centre starts 3 m above the walker's, a gap of 1 m between the two capsules.
    // Resting on the head puts it near y = 3.1, against 1 on the floor, so 2.5 tells the two
    // apart.
    ball.GetTransform().SetPosition(walker.GetTransform().Position() + glm::vec3(0, 3, 0));
    app.Frames(100, PhysicsStep);
    EXPECT_GT(ball.GetTransform().Position().y, 2.5f) << "the falling body lands on the walker's head";
}

TEST(CharacterController, MeetsOnlyTheLayersItsLayerCollidesWith) {
    TestApplication app;
    MakeFloor(*app, 8);
    CharacterController& walker = MakeWalker(*app, {0, 1.5f, 0});
    walker.Object().SetLayer(3);
    engine::PhysicsWorld::Of(*app).SetLayerCollision(3, 8, false);
    app.Frames(1, PhysicsStep);
    EXPECT_EQ(walker.Move({0, -2, 0}), CharacterController::None) << "through a floor its layer ignores";
    // The whole move is carried out: 1.5 - 2 = -0.5.
    EXPECT_NEAR(walker.GetTransform().Position().y, -0.5f, 1e-4f);
}

TEST(CharacterController, StartingInsideAnObstacleItIsPushedOut) {
    TestApplication app;
    MakeBox(*app, "Crate", {0.9f, 1, 0}, {1, 2, 2});  // overlaps the walker by 0.1 m
    CharacterController& walker = MakeWalker(*app, {0, 1, 0});
    app.Frames(1, PhysicsStep);
    // The move itself has no x part, so a change in x can only come from the push out of the
    // crate. Touching its face means x = 0.4 - 0.5 = -0.1.
    walker.Move({0, 0, 0.1f});
    EXPECT_LE(walker.GetTransform().Position().x, -0.09f) << "clear of the crate's face at x = 0.4";
}

}  // namespace
