/*
 * Measures in running locations how the player's own avatar sits in the camera's view and how high
 * it jumps. Each test connects a client, enters a location and waits until the avatar has a
 * character, then reads live transforms. The limits are shares of the screen or of the avatar's
 * height, so they hold for characters of different sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "engine/input/InputState.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Linker.h"
#include "game/net/PlayerManager.h"
#include "game/world/MovementController.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;

// Null until the linker exists and knows a player, which lets StepUntil poll it from the first
// frame.
PlayerManager* OwnAvatar(HarnessClient& c) {
    const Linker* linker = Linker::Instance(c.App());
    return linker ? linker->Player<PlayerManager>() : nullptr;
}

// Height on screen of a world point seen by the location camera: 0 at the top edge, 1 at the bottom.
float ScreenHeightOf(HarnessClient& c, const glm::vec3& point) {
    const engine::Transform& camera = *Linker::Instance(c.App())->CameraTransform();
    const float fov = glm::radians(camera.Owner().GetComponent<engine::Camera>()->fieldOfView);
    const glm::vec3 way = point - camera.Position();
    const float depth = glm::dot(way, camera.Forward());
    // Compares the height above the view axis with half the view's height at that depth. With a 90
    // degree field of view, a point 4 ahead and 2 up gives 0.5 - 0.5 * 2 / (4 * 1) = 0.25. The
    // point must lie in front of the camera, as a depth of zero or less gives no meaningful
    // height.
    return 0.5f - 0.5f * glm::dot(way, camera.Up()) / (depth * std::tan(fov / 2));
}

// The newcomer's first view of each location from each of its spawn points, as its authored camera and
// avatar give it.
TEST(AvatarFeel, TheCameraShowsTheWholeOwnAvatarLowOnTheScreenInEveryLocation) {
    for (int location = 1; location <= 9; ++location) {
        // A new harness for each location, so no state carries over from the one before.
        GameHarness h;
        auto& c = h.AddClient("Ann");
        ASSERT_TRUE(h.ConnectAll());
        ASSERT_TRUE(h.EnterLocation(c, location));
        // The avatar can exist before its character is known, so the wait also asks for a
        // character id; the height is read only after that.
        ASSERT_TRUE(h.StepUntil([&] { return OwnAvatar(c) && OwnAvatar(c)->CharId() >= 0; }));
        PlayerManager& avatar = *OwnAvatar(c);
        engine::GameObject* spawner = c.App().Find("Spawner");
        ASSERT_NE(spawner, nullptr);
        for (const engine::Transform* point : spawner->GetTransform().Children()) {
            SCOPED_TRACE(::testing::Message() << "location " << location << ", " << point->Owner().Name());
            avatar.GetTransform().SetPosition(point->Position());
            avatar.GetTransform().SetRotation(point->Rotation());
            h.Step(90);  // the camera has come to rest behind the avatar
            const glm::vec3 feet = avatar.GetTransform().Position();
            const float head = ScreenHeightOf(c, feet + glm::vec3(0, avatar.GetCharHeight(), 0));
            const float foot = ScreenHeightOf(c, feet);
            // The scale grows downwards: a foot above 2/3 is in the lowest third, and a head above
            // 0.4 stays out of the top 40 percent.
            EXPECT_LT(foot, 0.97f) << "the feet are on the screen";
            EXPECT_GT(foot, 2.0f / 3.0f) << "the avatar stands in the lower third";
            EXPECT_GT(head, 0.4f) << "the head leaves the upper part of the view to the location";
        }
    }
}

TEST(AvatarFeel, AJumpRisesAboutHalfTheAvatarsHeight) {
    GameHarness h;
    auto& c = h.AddClient("Ann");
    ASSERT_TRUE(h.ConnectAll());
    ASSERT_TRUE(h.EnterLocation(c, 1));
    ASSERT_TRUE(h.StepUntil([&] { return OwnAvatar(c) && OwnAvatar(c)->CharId() >= 0; }));
    // Gives the avatar time to settle. The jump is measured from the height read below, so it must
    // already stand on the ground.
    h.Step(60);
    PlayerManager& avatar = *OwnAvatar(c);
    ASSERT_TRUE(avatar.Object().GetComponent<MovementController>()->IsGrounded());
    const float ground = avatar.GetTransform().Position().y;
    // Held for exactly one step, so that a frame sees the button down and it counts as a single
    // press.
    engine::InputState::Of(c.App()).PressButton("Jump");
    h.Step(1);
    engine::InputState::Of(c.App()).ReleaseButton("Jump");
    float highest = ground;
    // The peak can fall in any frame, so the height is sampled after every step.
    for (int i = 0; i < 90; ++i) {
        h.Step(1);
        highest = std::max(highest, avatar.GetTransform().Position().y);
    }
    const float height = avatar.GetCharHeight();
    // For an avatar 1.8 m tall, the rise must lie between 0.63 m and 1.17 m.
    EXPECT_GT(highest - ground, 0.35f * height) << "rose " << highest - ground << " m of " << height;
    EXPECT_LT(highest - ground, 0.65f * height) << "rose " << highest - ground << " m of " << height;
}

}  // namespace
}  // namespace game
