/*
 * Puts two networked clients into the same location and checks, on the first one, that a place
 * reacts to that client's own avatar and ignores the other's. A trigger volume is built around an
 * avatar that already stands there, and a recording host registered as a service counts the button
 * requests.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/world/IActionButtonHost.h"
#include "game/world/InteractablePlace.h"
#include "harness/ClientQueries.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;

struct RecordingHost : IActionButtonHost {
    int shown = 0;
    void ShowActionButton(IInteractable&) override { ++shown; }
    void HideActionButton(IInteractable&) override {}
    void ShowPlayerPanel(int) override {}
};

// Null means that this client has no view owned by that actor yet, so the test can poll it while
// the avatars are still being spawned.
NetworkView* AvatarViewOf(HarnessClient& seenBy, int ownerActor) {
    for (auto* view : seenBy.App().FindObjectsOfType<NetworkView>()) {
        if (view->OwnerActor() == ownerActor) {
            return view;
        }
    }
    return nullptr;
}

// The 3 m trigger cube is centred on the avatar, so the two overlap from the start and nobody has
// to walk in.
InteractablePlace& PlaceAround(HarnessClient& c, const glm::vec3& centre) {
    auto& object = c.App().CreateObject("Place");
    object.GetTransform().SetPosition(centre);
    object.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(3.0f));
    object.GetComponent<engine::BoxCollider>()->SetTrigger(true);
    return object.AddComponent<InteractablePlace>();
}

TEST(InteractablePlace, ARemoteAvatarEnteringDoesNothingHereButTheLocalOneGetsTheButton) {
    GameHarness h;
    auto& a = h.AddClient("a");
    auto& b = h.AddClient("b");
    ASSERT_TRUE(h.ConnectAll());
    ASSERT_TRUE(h.EnterLocation(a, 2));
    ASSERT_TRUE(h.EnterLocation(b, 2));
    const int actorA = Net(a).LocalActorNumber();
    const int actorB = Net(b).LocalActorNumber();
    ASSERT_TRUE(h.StepUntil([&] { return AvatarViewOf(a, actorB) && AvatarViewOf(a, actorA); }, 900));
    h.Step(30);

    RecordingHost host;
    a.App().Services().Set<IActionButtonHost>(&host);
    auto& remotePlace = PlaceAround(a, AvatarViewOf(a, actorB)->GetTransform().Position());
    h.Step(10);
    EXPECT_FALSE(remotePlace.PlayerIn()) << "another player's avatar is not the local player";
    EXPECT_EQ(host.shown, 0);

    auto& localPlace = PlaceAround(a, AvatarViewOf(a, actorA)->GetTransform().Position());
    h.Step(10);
    EXPECT_TRUE(localPlace.PlayerIn());
    EXPECT_EQ(host.shown, 1);
    // The host is a local declared after the harness, so it is destroyed first and must leave the
    // services before that.
    a.App().Services().Clear<IActionButtonHost>(&host);
}

}  // namespace
}  // namespace game
