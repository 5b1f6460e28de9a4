/*
 * Checks that animator parameters set on a player's own avatar reach the copy shown by another
 * client. Both clients enter the same location, the owner's values are changed, and the harness
 * steps until the copy has them.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "harness/ClientQueries.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;

// Takes the first view owned by the actor; null means that this client shows no such object yet.
engine::Animator* AnimatorOf(HarnessClient& seenBy, int ownerActor) {
    for (auto* view : seenBy.App().FindObjectsOfType<NetworkView>()) {
        if (view->OwnerActor() == ownerActor) {
            return view->Object().GetComponent<engine::Animator>();
        }
    }
    return nullptr;
}

TEST(AnimatorView, RemoteCopiesTakeTheOwnersAnimatorValues) {
    GameHarness h;
    auto& a = h.AddClient("a");
    auto& b = h.AddClient("b");
    ASSERT_TRUE(h.ConnectAll());
    ASSERT_TRUE(h.EnterLocation(a, 2));
    ASSERT_TRUE(h.EnterLocation(b, 2));
    const int actorB = Net(b).LocalActorNumber();
    // Both animators must exist before the values are set, since the lines below use the pointers
    // without checking them.
    ASSERT_TRUE(h.StepUntil([&] { return AnimatorOf(a, actorB) && AnimatorOf(b, actorB); }, 900));

    AnimatorOf(b, actorB)->SetBool("FlagHandle", true);
    AnimatorOf(b, actorB)->SetInteger("SocialType", 3);
    EXPECT_TRUE(h.StepUntil([&] {
        auto* copy = AnimatorOf(a, actorB);
        return copy->GetBool("FlagHandle") && copy->GetInteger("SocialType") == 3;
    })) << "the copy on the other client follows the owner's animator";
}

}  // namespace
}  // namespace game
