/*
 * Plays two clients against a loopback relay over ENet and checks that each sees the other's
 * chosen character and that movement is carried across. The character is chosen while a player is
 * being set up, before it joins a location.
 */
#include <gtest/gtest.h>

#include "game/core/PlayerData.h"
#include "support/EnetPlayers.h"

namespace game {
namespace {

using testsupport::EnetPlayer;
using testsupport::StepUntil;

// The index is captured by value, so the callback does not depend on this function's parameter
// staying alive.
EnetPlayer PlayingCharacter(const testsupport::LoopbackRelay& relay, const std::string& name, int charIndex) {
    return EnetPlayer(relay, name, [charIndex](engine::Application& app) {
        PlayerData::Of(app).SetCharacterIndex(charIndex);
    });
}

TEST(AvatarOverEnet, TwoPlayersSeeEachOthersCharacterAndMovesOverLoopback) {
    testsupport::LoopbackRelay relay("avatar-enet");
    ASSERT_TRUE(relay.Running());
    EnetPlayer a = PlayingCharacter(relay, "a", 1);
    EnetPlayer b = PlayingCharacter(relay, "b", 2);
    ASSERT_TRUE(
        StepUntil(a, b, [&] { return a.Net().IsConnectedAndReady() && b.Net().IsConnectedAndReady(); }));
    a.Net().JoinOrCreateLocation(3);
    ASSERT_TRUE(StepUntil(a, b, [&] { return a.Net().InRoom(); }));
    b.Net().JoinOrCreateLocation(3);
    ASSERT_TRUE(StepUntil(a, b, [&] { return a.AvatarOf(b.Actor()) && b.AvatarOf(a.Actor()); }))
        << "each sees the other's avatar";
    EXPECT_EQ(b.AvatarOf(a.Actor())->CharId(), 1);
    EXPECT_EQ(a.AvatarOf(b.Actor())->CharId(), 2);

    PlayerManager& mine = *a.AvatarOf(a.Actor());
    const glm::vec3 target = mine.GetTransform().Position() + glm::vec3(2, 0, 0);
    mine.GetTransform().SetPosition(target);
    EXPECT_TRUE(StepUntil(a, b, [&] {
        // Compared with the owner's current position, not with target, as the owner may still move
        // while frames run. The 2 unit jump is far above the 0.05 tolerance.
        return glm::distance(b.AvatarOf(a.Actor())->GetTransform().Position(),
                             mine.GetTransform().Position()) < 0.05f;
    })) << "the copy follows the owner";
}

}  // namespace
}  // namespace game
