/*
 * Drives the keyboard and axis controls through the input state and checks where things end up.
 * The walker and the flying camera run in a small application stepped by a fixed time, so
 * distances follow from speed times frames. The debug controls need a spawned avatar and a
 * location camera, so they run in a full client of the game harness, where one control must hand
 * over to the other and give the avatar back at the end.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/StoreTestApp.h"
#include "engine/input/InputState.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameClient.h"
#include "game/core/Linker.h"
#include "game/effects/DebugKeys.h"
#include "game/world/CameraMove.h"
#include "game/world/CharacterMovement.h"
#include "game/world/DebugTestControls.h"
#include "game/world/MovementController.h"
#include "game/world/ThirdPersonOrbitCam.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

using testing::StoreTestApp;

// Fifty frames of this length make one second, so a distance over 50 frames equals the speed.
constexpr float Dt = 0.02f;

struct WalkerScene : StoreTestApp {
    WalkerScene() {
        // The game's component types must be registered first, because the JSON below names
        // CharacterMovement by its type string.
        RegisterGameComponents(app->ComponentTypes());
        app->InstantiateJson(R"({"name": "Floor", "position": [0, -0.5, 0],
            "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]})"_json,
                             "test");
        walker = app->InstantiateJson(R"({"name": "Walker", "position": [0, 1.2, 0],
            "components": [{"type": "CharacterController"}, {"type": "CharacterMovement"}]})"_json,
                                      "test");
    }
    engine::InputState& Input() { return engine::InputState::Of(*app); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            app->Step(Dt);
        }
    }
    glm::vec3 Position() const { return walker->GetTransform().Position(); }
    engine::GameObject* walker = nullptr;
};

TEST(CharacterMovement, LandsThenWalksAtItsSpeedRunsTwiceAsFastAndJumps) {
    WalkerScene s;
    s.Frames(30);
    ASSERT_TRUE(s.walker->GetComponent<engine::CharacterController>()->IsGrounded())
        << "it fell to the floor";
    // The resting height is measured after the landing, so later checks do not depend on where the
    // controller's origin sits above the floor.
    const float groundY = s.Position().y;

    struct Case {
        const char* name;
        const char* key;
        bool run;
        glm::vec3 direction;
        float speed;
    };
    const Case cases[] = {
        {"W walks forward", "Key W", false, {0, 0, 1}, 7.0f},
        {"S walks back", "Key S", false, {0, 0, -1}, 7.0f},
        {"A walks left", "Key A", false, {-1, 0, 0}, 7.0f},
        {"D with left shift runs right", "Key D", true, {1, 0, 0}, 14.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.Input().PressButton(c.key);
        s.Input().SetButton("Left Shift", c.run);
        s.Frames(2);  // the first grounded frame sets the pace, the next walks it
        const glm::vec3 from = s.Position();
        s.Frames(50);
        // Projecting the path onto the expected direction gives a signed distance, so walking the
        // wrong way fails too. Fifty frames make 7 m at a walk and 14 m with left shift.
        EXPECT_NEAR(glm::dot(s.Position() - from, c.direction), c.speed * 50 * Dt, 0.05f);
        EXPECT_NEAR(s.Position().y, groundY, 0.02f) << "on the floor";
        s.Input().ReleaseButton(c.key);
        s.Input().ReleaseButton("Left Shift");
        // Two frames without keys let the walker stop before the next row measures from a new
        // start.
        s.Frames(2);
    }

    s.Input().PressButton("Jump");
    s.Frames(2);
    s.Input().ReleaseButton("Jump");
    // The button is already up here, so the climb past 0.5 in these 0.2 s comes from the launch
    // and not from holding it.
    s.Frames(10);
    EXPECT_GT(s.Position().y, groundY + 0.5f) << "space leaves the ground at its speed";
    s.Input().PressButton("Key W");
    const float z = s.Position().z;
    s.Frames(5);
    // Five frames at 7 make 0.7 m, the same pace as on the ground.
    EXPECT_NEAR(s.Position().z - z, 7.0f * 5 * Dt, 0.05f) << "W still carries it forward in the air";
    s.Input().ReleaseButton("Key W");
    s.Frames(100);
    EXPECT_NEAR(s.Position().y, groundY, 0.02f) << "and it comes down again";
}

TEST(CharacterMovement, WithoutAControllerItSaysSoAndStandsStill) {
    StoreTestApp a;
    RegisterGameComponents(a->ComponentTypes());
    // The component is created without the controller it relies on; the step must get through and
    // leave a log line that names the object.
    a->InstantiateJson(R"({"name": "Lone", "components": [{"type": "CharacterMovement"}]})"_json, "test");
    a->Step(Dt);
    EXPECT_TRUE(a->GetLog().Contains("CharacterMovement on Lone has no CharacterController."));
}

TEST(cameraMove, TheDragTurnsItAndTheMoveAxesFlyItAlongItsOwnAxes) {
    StoreTestApp a;
    RegisterGameComponents(a->ComponentTypes());
    engine::GameObject* camera =
        a->InstantiateJson(R"({"name": "Cam", "components": [{"type": "cameraMove"}]})"_json, "test");
    engine::InputState& input = engine::InputState::Of(*a);
    // Mouse movement is applied per frame and not scaled by time: a single 0.02 s step turns the
    // full 30 * 3 = 90 degrees.
    input.SetAxis("Mouse X", 30.0f);  // 90 degrees at rSpeed 3
    input.SetAxis("Mouse Y", 10.0f);  // 30 degrees up
    a->Step(Dt);
    // The axes hold their values until changed, so they are zeroed to keep the camera from turning
    // on during the flight.
    input.SetAxis("Mouse X", 0);
    input.SetAxis("Mouse Y", 0);
    const glm::vec3 forward = camera->GetTransform().Forward();
    EXPECT_NEAR(forward.x, std::cos(glm::radians(30.0f)), 1e-4f) << "turned right";
    EXPECT_NEAR(forward.y, std::sin(glm::radians(30.0f)), 1e-4f) << "and up";
    input.SetAxis("Vertical", 1.0f);
    input.SetAxis("Horizontal", -0.5f);
    const glm::vec3 from = camera->GetTransform().Position();
    // At speed 20, one second gives 20 along forward. The horizontal axis at -0.5 gives 10 against
    // the right axis, and the two are measured separately because they are perpendicular.
    for (int i = 0; i < 50; ++i) {
        a->Step(Dt);
    }
    const glm::vec3 moved = camera->GetTransform().Position() - from;
    EXPECT_NEAR(glm::dot(moved, forward), 20.0f, 1e-3f) << "a second at mSpeed 20 along its forward";
    EXPECT_NEAR(glm::dot(moved, camera->GetTransform().Right()), -10.0f, 1e-3f) << "half of it to the left";
}

// The debug keys F and T reach the test controls from a location's window.
TEST(DebugTestControls, FFliesTheCameraTPutsAWalkerAndEitherHoldsTheAvatar) {
    if constexpr (!DebugKeysEnabled) {
        GTEST_SKIP() << "release builds have no test controls";
    }
    testing::GameHarness h;
    testing::HarnessClient& c = h.AddClient("a");
    ASSERT_TRUE(h.EnterLocation(c, 1));
    // The avatar may appear some steps after the location is entered, and the controls need it.
    ASSERT_TRUE(h.StepUntil([&] { return Linker::Instance(c.App())->PlayerTransform() != nullptr; }));
    auto* controls = c.App().FindObjectOfType<DebugTestControls>();
    ASSERT_NE(controls, nullptr) << "on the location camera";
    auto* orbit = controls->Object().GetComponent<ThirdPersonOrbitCam>();
    auto* movement = Linker::Instance(c.App())->PlayerTransform()->Owner().GetComponent<MovementController>();
    ASSERT_TRUE(orbit && movement);
    // One step with the key down and one with it up make a single press, so the same key can
    // toggle again on the next call.
    const auto press = [&](const char* key) {
        engine::InputState::Of(c.App()).PressButton(key);
        h.Step(1);
        engine::InputState::Of(c.App()).ReleaseButton(key);
        h.Step(1);
    };

    press("Key F");
    EXPECT_TRUE(controls->FreeCameraOn());
    EXPECT_FALSE(orbit->IsEnabled());
    EXPECT_FALSE(movement->IsEnabled()) << "the avatar stands still while the keys fly the camera";
    // Pressing T while the free camera is on ends it first. The orbit camera comes back, but the
    // avatar stays held because the walker now takes the keys.
    press("Key T");
    EXPECT_FALSE(controls->FreeCameraOn()) << "one test control at a time";
    ASSERT_NE(controls->TestWalker(), nullptr);
    EXPECT_TRUE(orbit->IsEnabled());
    EXPECT_FALSE(movement->IsEnabled());
    // Multiplying by (1, 0, 1) drops the height, so the 2.5 m is measured along the ground.
    const glm::vec3 avatar = Linker::Instance(c.App())->PlayerTransform()->Position();
    EXPECT_NEAR(glm::distance(controls->TestWalker()->GetTransform().Position() * glm::vec3(1, 0, 1),
                              avatar * glm::vec3(1, 0, 1)),
                2.5f, 0.1f)
        << "before the avatar";
    press("Key T");
    EXPECT_EQ(controls->TestWalker(), nullptr);
    EXPECT_TRUE(movement->IsEnabled()) << "the keys walk the avatar again";
}

}  // namespace
}  // namespace game
