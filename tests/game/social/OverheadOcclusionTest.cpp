/*
 * Checks which objects standing between a player's camera and an overhead canvas make that canvas
 * vanish. Two clients enter one location through the harness; the avatar lookups then find one
 * player's canvas inside the other client's scene. The fixture freezes the first client's camera,
 * and from there each check places camera and box, waits for the occlusion pass, and reads whether
 * the canvas is enabled. WaitForAvatars has to run before the first such check, since an active
 * orbit camera would not keep the position given to it.
 */
#include "game/social/OverheadOcclusion.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Linker.h"
#include "game/core/PlayerData.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "game/social/LocalCanvas.h"
#include "game/world/ThirdPersonOrbitCam.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;

constexpr int Location = 1;

// The actor number comes from `of`'s own client, but the search runs over `on`'s objects, so the
// result is `on`'s copy of that avatar. A copy whose CharId is still negative is passed over, and
// null means there is none yet.
PlayerManager* AvatarOf(HarnessClient& on, HarnessClient& of) {
    const int actor = NetworkManager::Instance(of.App())->LocalActorNumber();
    for (PlayerManager* p : on.App().FindObjectsOfType<PlayerManager>()) {
        if (p->View() && p->View()->OwnerActor() == actor && p->CharId() >= 0) {
            return p;
        }
    }
    return nullptr;
}

// Gives null instead of failing while the avatar or its canvas is absent, which lets
// WaitForAvatars poll it.
engine::Canvas* OverheadOf(HarnessClient& on, HarnessClient& of) {
    PlayerManager* avatar = AvatarOf(on, of);
    LocalCanvas* canvas = avatar ? avatar->WorldCanvas() : nullptr;
    return canvas ? canvas->CanvasTransform()->Owner().GetComponent<engine::Canvas>() : nullptr;
}

// Ann's camera held still four metres from a canvas, so a test can put things between them.
struct Sightline {
    // Must stay above the two clients: their initialisers call Enter, which already uses the
    // harness. Ann therefore enters before Bob.
    GameHarness h;
    HarnessClient& ann = Enter("Ann");
    HarnessClient& bob = Enter("Bob");

    HarnessClient& Enter(const std::string& name) {
        auto& c = h.AddClient(name);
        PlayerData::Of(c.App()).SetPlayerName(name);
        EXPECT_TRUE(h.ConnectAll());
        EXPECT_TRUE(h.EnterLocation(c, Location)) << name << " should be in the location";
        return c;
    }

    void WaitForAvatars() {
        // A failed ASSERT leaves only this method, not the test that called it, so the tests check
        // the canvas pointer again themselves.
        ASSERT_TRUE(h.StepUntil([&] { return OverheadOf(ann, bob) && OverheadOf(ann, ann); }));
        h.Step(30);  // Bob's avatar has come to rest where he spawned
        engine::Transform* camera = Linker::Instance(ann.App())->CameraTransform();
        ASSERT_NE(camera, nullptr);
        camera->Owner().GetComponent<ThirdPersonOrbitCam>()->SetEnabled(false);
    }

    // Puts the camera `away` from the canvas and a box `along` the way from the camera to it (0 at the
    // camera, 1 at the canvas); true when Ann sees the canvas after a full round of checks.
    bool Shown(engine::Canvas& canvas, const glm::vec3& away, float along, bool trigger, bool body) {
        const glm::vec3 target = canvas.GetTransform().Position();
        const glm::vec3 eye = target + away;
        Linker::Instance(ann.App())->CameraTransform()->SetPosition(eye);
        engine::GameObject& box = ann.App().CreateObject("Box");
        // Equals target + away * (1 - along). With away (0, 0.5, 4), 0.5 puts the box at target +
        // (0, 0.25, 2), and 1.5 at target - (0, 0.25, 2), behind the canvas.
        box.GetTransform().SetPosition(eye + (target - eye) * along);
        auto& collider = box.AddComponent<engine::BoxCollider>();
        collider.SetSize({1.5f, 1.5f, 0.2f});
        collider.SetTrigger(trigger);
        if (body) {
            // Kinematic, so gravity does not pull the box out of the line of sight during the
            // wait.
            box.AddComponent<engine::Rigidbody>().SetKinematic(true);
        }
        h.Step(OverheadOcclusion::CheckEveryFrames + 1);
        const bool shown = canvas.IsEnabled();
        ann.App().Destroy(box);
        h.Step(OverheadOcclusion::CheckEveryFrames + 1);
        // A canvas nearer than NearestShown stays hidden without any box, so only farther ones
        // must come back. This also leaves the next case a clean start.
        EXPECT_TRUE(canvas.IsEnabled() || glm::length(away) < OverheadOcclusion::NearestShown)
            << "with the box gone the canvas shows again";
        return shown;
    }
};

TEST(OverheadOcclusion, OnlyStillSceneryBetweenTheCameraAndATitleHidesIt) {
    struct Case {
        const char* name;
        float along;  // where the box stands between camera (0) and canvas (1)
        bool trigger, body;
        bool shown;
    } cases[] = {
        {"a wall between", 0.5f, false, false, false},
        {"a wall right before the title", 0.9f, false, false, false},
        {"nothing between: the wall stands behind the title", 1.5f, false, false, true},
        {"a trigger volume between", 0.5f, true, false, true},
        {"a moving body between, as another player", 0.5f, false, true, true},
    };
    Sightline s;
    s.WaitForAvatars();
    engine::Canvas* bobs = OverheadOf(s.ann, s.bob);
    ASSERT_NE(bobs, nullptr);
    // Both offsets are about 4.03 long, so the direction of view changes while the distance does
    // not.
    for (const glm::vec3 away : {glm::vec3(0, 0.5f, 4), glm::vec3(-3, 1, -2.5f)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(s.Shown(*bobs, away, c.along, c.trigger, c.body), c.shown);
        }
    }
    // The box stands behind the canvas and the camera about 2.55 away, so distance alone has to
    // hide it.
    EXPECT_FALSE(s.Shown(*bobs, {0, 0.5f, 2.5f}, 1.5f, false, false))
        << "a title right by the camera would cover the view";
}

TEST(OverheadOcclusion, TheOwnCanvasIsNeverHidden) {
    Sightline s;
    s.WaitForAvatars();
    engine::Canvas* own = OverheadOf(s.ann, s.ann);
    ASSERT_NE(own, nullptr);
    // The same wall at the same place hides Bob's canvas in the test above.
    EXPECT_TRUE(s.Shown(*own, {0, 0.5f, 4}, 0.5f, false, false))
        << "the player's own emoji and voice icon stay";
}

}  // namespace
}  // namespace game
