/*
 * Checks the physics world from outside: queries, body motion, layers, contact callbacks and
 * components built from JSON. Most tests build a small scene with the shared helpers, run frames
 * of PhysicsStep so that one frame is one simulation step, and compare the result with values
 * worked out by hand. Query tests run no frames, which shows that raycasts and overlaps see
 * colliders as soon as they are added. Each test has its own application, so worlds and settings
 * do not carry over.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/TestApplication.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsTestScene.h"

namespace {

using namespace enginetest;
using engine::PhysicsWorld;
using engine::Rigidbody;

TEST(PhysicsWorld, CapsuleFallsOntoBoxFloorAndRests) {
    TestApplication app;
    MakeFloor(*app);
    Rigidbody& body = MakeCapsuleBody(*app, "Body", {0, 3, 0});

    app.Frames(150, PhysicsStep);

    // The position is the capsule's centre, so resting on the floor puts it at half its 2 m
    // height.
    EXPECT_NEAR(body.GetTransform().Position().y, 1.0f, 0.03f) << "the capsule's bottom should touch y = 0";
    EXPECT_NEAR(glm::length(body.Velocity()), 0.0f, 0.05f);
    EXPECT_NEAR(body.GetTransform().Position().x, 0.0f, 1e-3f);
}

TEST(PhysicsWorld, RaycastDownHitsFloorByMaskAndDistance) {
    TestApplication app;
    auto& floor = MakeFloor(*app, 8);
    auto& world = PhysicsWorld::Of(*app);
    struct Case {
        const char* name;
        float maxDistance;
        engine::LayerMask mask;
        bool hits;
    };
    // The rays start at y = 5 and the floor's top is at 0, so a reach of 4.9 ends 0.1 short of it.
    const Case cases[] = {
        {"all layers", 10.0f, engine::AllLayers, true},
        {"floor layer only", 10.0f, engine::LayerBit(8), true},
        {"mask without the floor", 10.0f, engine::AllLayers & ~engine::LayerBit(8), false},
        {"too short", 4.9f, engine::AllLayers, false},
        {"unbounded", PhysicsWorld::Infinity, engine::LayerBit(8), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The direction has length 2 on purpose: the distance must still come out as 5 in world
        // units, not as 2.5 multiples of the vector.
        const auto hit = world.Raycast({1, 5, 2}, {0, -2, 0}, c.maxDistance, c.mask);
        ASSERT_EQ(hit.has_value(), c.hits);
        if (hit) {
            EXPECT_NEAR(hit->distance, 5.0f, 1e-3f);
            EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
            EXPECT_NEAR(hit->point.x, 1.0f, 1e-4f);
            EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
            EXPECT_EQ(hit->collider, floor.GetComponent<engine::BoxCollider>());
            // The floor has a collider but no Rigidbody, so there is no body to report.
            EXPECT_EQ(hit->rigidbody, nullptr);
        }
    }
}

TEST(PhysicsWorld, RayStartingInsideAColliderDoesNotHitIt) {
    TestApplication app;
    app->CreateObject("Box").AddComponent<engine::BoxCollider>().SetSize({2, 2, 2});
    auto& sphere = app->CreateObject("Sphere");
    sphere.GetTransform().SetPosition({10, 0, 0});
    sphere.AddComponent<engine::SphereCollider>();
    auto& capsule = app->CreateObject("Capsule");
    capsule.GetTransform().SetPosition({20, 0, 0});
    capsule.AddComponent<engine::CapsuleCollider>();
    // Each x picks one of the three shapes, and the ray starts 0.2 above its centre. It leaves
    // through the bottom, and that way out must not count as a hit either.
    for (const float x : {0.0f, 10.0f, 20.0f}) {
        SCOPED_TRACE(x);
        EXPECT_FALSE(PhysicsWorld::Of(*app).Raycast({x, 0.2f, 0}, {0, -1, 0}, 5));
    }
}

TEST(PhysicsWorld, RaycastPassesThroughTriggersWhenToldAndThroughAnIgnoredObject) {
    TestApplication app;
    auto& floor = MakeFloor(*app);
    auto& volume = app->CreateObject("Volume");
    volume.GetTransform().SetPosition({0, 2, 0});
    auto& trigger = volume.AddComponent<engine::BoxCollider>();
    trigger.SetTrigger(true);
    auto& world = PhysicsWorld::Of(*app);

    const auto ignoring =
        world.Raycast({0, 5, 0}, {0, -1, 0}, 10, engine::AllLayers, engine::TriggerInteraction::Ignore);
    ASSERT_TRUE(ignoring);
    EXPECT_EQ(ignoring->collider, floor.GetComponent<engine::BoxCollider>());

    // With the last arguments left out, triggers are hit. The volume's top is at 2.5, so the
    // distance is 5 - 2.5 = 2.5.
    const auto colliding = world.Raycast({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(colliding);
    EXPECT_EQ(colliding->collider, &trigger);
    EXPECT_NEAR(colliding->distance, 2.5f, 1e-3f);

    const auto all = world.RaycastAll({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, &trigger) << "nearest first";
    EXPECT_EQ(all[1].collider->Object().Name(), "Floor");

    // Triggers are allowed here, so the ray can reach the floor only because the volume is passed
    // as the object to ignore.
    const auto ignoringVolume = world.Raycast({0, 5, 0}, {0, -1, 0}, 10, engine::AllLayers,
                                              engine::TriggerInteraction::Collide, &volume);
    ASSERT_TRUE(ignoringVolume);
    EXPECT_EQ(ignoringVolume->collider->Object().Name(), "Floor");
}

TEST(PhysicsWorld, RaycastSeesRotatedRampAndIgnoresDisabledCollider) {
    TestApplication app;
    auto& ramp = app->CreateObject("Ramp");
    ramp.GetTransform().SetRotation(engine::EulerDegrees(0, 0, 30));
    // The scale applies to the collider as well and turns the default box into a wide slab 1 m
    // thick.
    ramp.GetTransform().SetLocalScale({10, 1, 10});
    auto& box = ramp.AddComponent<engine::BoxCollider>();
    auto& world = PhysicsWorld::Of(*app);

    const auto hit = world.Raycast({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    // The top face is 0.5 above the centre along the tilted normal: 0.5 / cos 30° straight above it.
    EXPECT_NEAR(hit->point.y, 0.5f / std::cos(glm::radians(30.0f)), 1e-3f);
    // Turning the up vector by 30° about z gives (-sin 30°, cos 30°), about (-0.5, 0.866).
    EXPECT_NEAR(hit->normal.x, -0.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, std::cos(glm::radians(30.0f)), 1e-3f);

    // No frame runs between the switch and the raycast, so enabling and disabling must act on the
    // world at once.
    box.SetEnabled(false);
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}));
    box.SetEnabled(true);
    EXPECT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}));
}

TEST(PhysicsWorld, RaycastFollowsObjectsMovedByCodeAndTellsWhichColliderOfABody) {
    TestApplication app;
    auto& object = app->CreateObject("Body");
    auto& lower = object.AddComponent<engine::BoxCollider>();
    auto& upper = object.AddComponent<engine::SphereCollider>();
    // The offset lifts the sphere above the box, so a ray from above meets the sphere first, while
    // one along z at y = 0 passes below it and meets the box.
    upper.SetCenter({0, 2, 0});
    auto& body = object.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    auto& world = PhysicsWorld::Of(*app);

    const auto hitUpper = world.Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hitUpper);
    EXPECT_EQ(hitUpper->collider, &upper);
    EXPECT_EQ(hitUpper->rigidbody, &body);
    const auto hitLower = world.Raycast({0, 0, -10}, {0, 0, 1});
    ASSERT_TRUE(hitLower);
    EXPECT_EQ(hitLower->collider, &lower);

    object.GetTransform().SetPosition({50, 0, 0});
    // Brings the changed transform into the world without running a step; the old place must then
    // be empty and the new one occupied.
    world.SyncTransforms();
    EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, -1, 0}));
    EXPECT_TRUE(world.Raycast({50, 10, 0}, {0, -1, 0}));
}

TEST(PhysicsWorld, OverlapSphereFindsCollidersByMaskAndTriggerChoice) {
    TestApplication app;
    auto& floor = MakeFloor(*app, 2);
    Rigidbody& body = MakeCapsuleBody(*app, "Body", {0, 1, 0}, false);
    auto& zone = app->CreateObject("Zone");
    zone.GetTransform().SetPosition({1, 1, 0});
    zone.AddComponent<engine::BoxCollider>().SetTrigger(true);
    auto& world = PhysicsWorld::Of(*app);
    engine::Collider* floorBox = floor.GetComponent<engine::BoxCollider>();
    engine::Collider* capsule = body.Object().GetComponent<engine::CapsuleCollider>();
    engine::Collider* zoneBox = zone.GetComponent<engine::BoxCollider>();
    // Chosen to touch all three colliders at a radius of 0.5. It reaches down to y = -0.3, into
    // the floor; it lies about 0.58 from the centre of the capsule's lower cap, within the summed
    // radii of 1; and the zone's nearest edge is 0.3 above it.
    const glm::vec3 centre{0.5f, 0.2f, 0};

    using Found = std::vector<engine::Collider*>;
    EXPECT_EQ(world.OverlapSphere(centre, 0.5f), (Found{floorBox, capsule, zoneBox}))
        << "in the order enabled";
    EXPECT_EQ(world.OverlapSphere(centre, 0.5f, engine::AllLayers, engine::TriggerInteraction::Ignore),
              (Found{floorBox, capsule}));
    // Leaving out layer 2 drops the floor, while the trigger stays because triggers are included
    // by default.
    EXPECT_EQ(world.OverlapSphere(centre, 0.5f, ~engine::LayerBit(2)), (Found{capsule, zoneBox}));
    EXPECT_TRUE(world.OverlapSphere({0, 10, 0}, 1.0f).empty());
}

TEST(PhysicsWorld, VelocityMovesBodyByVelocityTimesTime) {
    TestApplication app;
    Rigidbody& body = MakeCapsuleBody(*app, "Body", {0, 5, 0}, false);
    body.SetVelocity({2, 0, -1});

    // Fifty steps of 0.02 s make one second, so the body moves by exactly its velocity, from (0,
    // 5, 0) to (2, 5, -1).
    app.Frames(50, PhysicsStep);

    const glm::vec3 p = body.GetTransform().Position();
    EXPECT_NEAR(p.x, 2.0f, 1e-3f);
    EXPECT_NEAR(p.y, 5.0f, 1e-3f);
    EXPECT_NEAR(p.z, -1.0f, 1e-3f);
    EXPECT_NEAR(body.Velocity().x, 2.0f, 1e-4f);
    EXPECT_EQ(app->Time().fixedStepCount, 50u);
}

TEST(PhysicsWorld, GravityAcceleratesDynamicBodies) {
    TestApplication app;
    Rigidbody& body = MakeCapsuleBody(*app, "Body", {0, 100, 0});
    PhysicsWorld::Of(*app).SetGravity({0, -5, 0});
    EXPECT_EQ(PhysicsWorld::Of(*app).Gravity(), glm::vec3(0, -5, 0));

    app.Frames(50, PhysicsStep);

    EXPECT_NEAR(body.Velocity().y, -5.0f, 1e-3f);
    // After one second the exact fall is 0.5 × 5 × 1² = 2.5. Adding up the motion in steps can
    // give 0.002 × (1 + 2 + ... + 50) = 2.55, so the tolerance has to cover 0.05.
    EXPECT_NEAR(body.GetTransform().Position().y, 100.0f - 2.5f, 0.06f);
}

TEST(PhysicsWorld, KinematicBodyGoesWhereMovedWithoutGravityOrHindrance) {
    TestApplication app;
    auto& wall = app->CreateObject("Wall");
    wall.GetTransform().SetPosition({2, 1, 0});
    wall.AddComponent<engine::BoxCollider>().SetSize({0.5f, 4, 4});
    Rigidbody& body = MakeCapsuleBody(*app, "Body", {0, 1, 0});
    body.SetKinematic(true);

    // The path from x = 0 to 4 crosses the wall, which spans 1.75 to 2.25. Moving 0.1 in each step
    // of 0.02 s implies the 5 m/s checked below.
    for (int i = 1; i <= 40; ++i) {
        body.MovePosition({0.1f * static_cast<float>(i), 1, 0});
        app->Step(PhysicsStep);
    }

    const glm::vec3 p = body.GetTransform().Position();
    EXPECT_NEAR(p.x, 4.0f, 1e-5f) << "the wall must not stop a kinematic body";
    EXPECT_NEAR(p.y, 1.0f, 1e-5f) << "no gravity on a kinematic body";
    EXPECT_NEAR(body.Velocity().x, 5.0f, 1e-2f) << "velocity implied by the moves";
}

TEST(PhysicsWorld, KinematicBodyWithCollidersOffPushesNothing) {
    TestApplication app;
    MakeFloor(*app);
    auto& box = app->CreateObject("Box");
    box.GetTransform().SetPosition({1, 0.5f, 0});
    box.AddComponent<engine::BoxCollider>();
    box.AddComponent<Rigidbody>();
    Rigidbody& seated = MakeCapsuleBody(*app, "Seated", {-1, 1, 0});
    // Lets the box settle before its position is noted, so that settling is not mistaken for a
    // push.
    app.Frames(10, PhysicsStep);
    const glm::vec3 boxStart = box.GetTransform().Position();

    seated.SetKinematic(true);
    // With the collider off, the body can travel from x = -1 to 1.5, right through the box at x =
    // 1, and must leave it alone.
    seated.Object().GetComponent<engine::CapsuleCollider>()->SetEnabled(false);
    for (int i = 1; i <= 25; ++i) {
        seated.MovePosition({-1 + 0.1f * static_cast<float>(i), 1, 0});
        app->Step(PhysicsStep);
    }

    EXPECT_NEAR(seated.GetTransform().Position().x, 1.5f, 1e-5f);
    EXPECT_NEAR(glm::length(box.GetTransform().Position() - boxStart), 0.0f, 1e-3f);
}

TEST(PhysicsWorld, KinematicSwitchKeepsPlaceAndTurningDynamicAgainFalls) {
    TestApplication app;
    Rigidbody& body = MakeCapsuleBody(*app, "Body", {0, 10, 0});
    app.Frames(10, PhysicsStep);
    body.SetKinematic(true);
    const float heldAt = body.GetTransform().Position().y;
    app.Frames(20, PhysicsStep);
    EXPECT_FLOAT_EQ(body.GetTransform().Position().y, heldAt);
    // The speed gained during the first ten steps must be gone, not kept while the body is held.
    EXPECT_EQ(body.Velocity(), glm::vec3(0.0f));

    // From here gravity acts again, and 0.2 s of falling must lower the body by more than 0.1 m.
    body.SetKinematic(false);
    app.Frames(10, PhysicsStep);
    EXPECT_LT(body.GetTransform().Position().y, heldAt - 0.1f);
}

TEST(PhysicsWorld, DynamicMovePositionPlacesBodyAndKeepsVelocity) {
    TestApplication app;
    Rigidbody& body = MakeCapsuleBody(*app, "Body", {0, 5, 0}, false);
    body.SetVelocity({1, 0, 0});
    body.MovePosition({0, 2, 0});
    // The body is placed at (0, 2, 0) and still moves by its velocity in the same step: 1 × 0.02 =
    // 0.02 in x.
    app->Step(PhysicsStep);
    EXPECT_NEAR(body.GetTransform().Position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(body.GetTransform().Position().x, 0.02f, 1e-5f);
    EXPECT_NEAR(body.Position().x, body.GetTransform().Position().x, 1e-6f);
}

TEST(PhysicsWorld, TransformMovedByCodeTeleportsBody) {
    TestApplication app;
    MakeFloor(*app);
    Rigidbody& body = MakeCapsuleBody(*app, "Body", {0, 1, 0});
    app.Frames(5, PhysicsStep);

    // This writes the transform and not the body, so the next step must take the new place in
    // rather than overwrite it with the simulated one. The target is still above the floor, at
    // resting height.
    body.GetTransform().SetPosition({5, 1, 5});
    app.Frames(5, PhysicsStep);

    EXPECT_NEAR(body.GetTransform().Position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(body.GetTransform().Position().z, 5.0f, 1e-3f);
    EXPECT_NEAR(body.GetTransform().Position().y, 1.0f, 0.03f);
}

TEST(PhysicsWorld, LayerMatrixLetsBodiesPassThrough) {
    TestApplication app;
    MakeFloor(*app, 3);
    Rigidbody& body = MakeCapsuleBody(*app, "Body", {0, 2, 0});
    body.Object().SetLayer(5);
    auto& world = PhysicsWorld::Of(*app);
    world.SetLayerCollision(3, 5, false);
    // The pair was set as (3, 5) and is read as (5, 3), so the order of the layers must not
    // matter. Pairs that were not set keep colliding.
    EXPECT_FALSE(world.LayersCollide(5, 3));
    EXPECT_TRUE(world.LayersCollide(5, 5));

    app.Frames(50, PhysicsStep);

    // A body held by the floor would rest at y = 1; below -1 its centre has passed the floor's
    // underside.
    EXPECT_LT(body.GetTransform().Position().y, -1.0f) << "fell through the floor it may not touch";
}

TEST(PhysicsWorld, CollisionEnterReachesBothObjectsOnce) {
    TestApplication app;
    auto& floor = MakeFloor(*app);
    // The floor has no Rigidbody, yet its components must be told of the contact too.
    auto& floorLog = floor.AddComponent<ContactRecorder>();
    auto& ball = app->CreateObject("Ball");
    ball.GetTransform().SetPosition({0, 2, 0});
    ball.AddComponent<engine::SphereCollider>();
    ball.AddComponent<Rigidbody>();
    auto& ballLog = ball.AddComponent<ContactRecorder>();

    app.Frames(100, PhysicsStep);

    // Comparing whole lists also catches repeats: the ball stays on the floor for many steps after
    // landing, and none of them may add an event.
    EXPECT_EQ(ballLog.events, std::vector<std::string>{"hit:Floor"});
    EXPECT_EQ(floorLog.events, std::vector<std::string>{"hit:Ball"});
}

TEST(PhysicsWorld, CollisionDescribesTheOtherSide) {
    // Keeps copies of the collisions, because the test looks at them after the frames have run.
    struct Probe : engine::Component {
        std::vector<engine::Collision> seen;
        void OnCollisionEnter(const engine::Collision& c) override { seen.push_back(c); }
    };
    TestApplication app;
    MakeFloor(*app);
    // The feet start 0.5 above the floor, so the body already has downward speed when it makes
    // contact.
    Rigidbody& body = MakeCapsuleBody(*app, "Body", {0, 1.5f, 0});
    auto& probe = body.Object().AddComponent<Probe>();

    app.Frames(40, PhysicsStep);

    ASSERT_EQ(probe.seen.size(), 1u);
    const engine::Collision& c = probe.seen.front();
    EXPECT_EQ(c.Object().Name(), "Floor");
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts.front().normal.y, 1.0f, 1e-3f) << "from the floor towards the body";
    EXPECT_LT(c.relativeVelocity.y, 0.0f) << "the body was falling";
}

TEST(PhysicsWorld, TemplatesNamePhysicsComponentsWithProperties) {
    TestApplication app;
    // The type names must be registered before the template is built, since its components are
    // looked up by name.
    engine::RegisterPhysicsComponents(app->ComponentTypes());
    const auto definition = nlohmann::json::parse(R"({
        "name": "Avatar", "position": [0, 3, 0],
        "components": [
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "SphereCollider", "radius": 1.5, "isTrigger": true},
            {"type": "BoxCollider", "size": [1, 2, 3], "enabled": false},
            {"type": "Rigidbody", "mass": 70, "useGravity": false, "freezeRotation": true,
             "constraints": ["FreezePositionZ"], "drag": 0.5}
        ]})");
    engine::GameObject* avatar = app->InstantiateJson(definition, "avatar");
    ASSERT_NE(avatar, nullptr);
    const auto* capsule = avatar->GetComponent<engine::CapsuleCollider>();
    EXPECT_FLOAT_EQ(capsule->Radius(), 0.3f);
    EXPECT_FLOAT_EQ(capsule->Height(), 1.8f);
    EXPECT_EQ(capsule->Center(), glm::vec3(0, 0.9f, 0));
    EXPECT_TRUE(avatar->GetComponent<engine::SphereCollider>()->IsTrigger());
    EXPECT_EQ(avatar->GetComponent<engine::BoxCollider>()->Size(), glm::vec3(1, 2, 3));
    const auto* body = avatar->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(body->Mass(), 70.0f);
    EXPECT_FALSE(body->UseGravity());
    // The freezeRotation flag and the constraints list add up to one mask; neither replaces the
    // other.
    EXPECT_EQ(body->Constraints(), Rigidbody::FreezeRotation | Rigidbody::FreezePositionZ);

    // The capsule is centred 0.9 above the object at y = 3 and reaches another 0.9 up, which puts
    // its top at 4.8. The trigger sphere is left out by the last argument.
    const auto hit = PhysicsWorld::Of(*app).Raycast({0, 10, 0}, {0, -1, 0}, 20, engine::AllLayers,
                                                    engine::TriggerInteraction::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 3.0f + 1.8f, 1e-3f)
        << "the capsule's top; the disabled box is not in the world";
}

TEST(PhysicsWorld, ABadPhysicsPropertyIsNamedAndKeepsItsDefault) {
    struct Case {
        const char* definition;
        // Matched as part of the message, so a case may give just the property and its value. In
        // the longer ones, "Object" stands for an object whose definition has no name, and "bad"
        // is the name passed to InstantiateJson.
        const char* refused;  // what the one error line names
    };
    const Case cases[] = {
        {R"({"components": [{"type": "SphereCollider", "radius": -1}]})",
         R"(SphereCollider on Object in bad: property "radius" = -1)"},
        {R"({"components": [{"type": "Rigidbody", "mass": 0}]})",
         R"(Rigidbody on Object in bad: property "mass" = 0)"},
        {R"({"components": [{"type": "Rigidbody", "constraints": ["FreezeEverything"]}]})",
         R"(property "constraints" = ["FreezeEverything"])"},
        {R"({"components": [{"type": "CapsuleCollider", "direction": 4}]})", R"(property "direction" = 4)"},
        {R"({"components": [{"type": "BoxCollider", "size": [1, "two", 3]}]})",
         R"(property "size" = [1,"two",3])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        // A fresh application for each case keeps errors of earlier cases out of the count.
        TestApplication app;
        engine::RegisterPhysicsComponents(app->ComponentTypes());
        EXPECT_NE(app->InstantiateJson(nlohmann::json::parse(c.definition), "bad"), nullptr)
            << "the object is built with the property's default";
        // Stops here when the count is wrong, because the next line reads the first entry.
        ASSERT_EQ(app->GetLog().Errors().size(), 1u);
        EXPECT_NE(app->GetLog().Errors()[0].find(c.refused), std::string::npos) << app->GetLog().Errors()[0];
    }
}

}  // namespace
