/*
 * Runs the marker's countdown between two clients joined through a loopback relay. Both enter the
 * park, step onto the marker until each client reports the countdown, then one steps off and both
 * must fall back to the initial state. StepUntil advances the two players together, so messages
 * can pass between them during each wait.
 */
#include <gtest/gtest.h>

#include "game/activities/FlagGameMarker.h"
#include "support/EnetPlayers.h"

namespace game {
namespace {

using testsupport::EnetPlayer;
using testsupport::StepUntil;

constexpr int Park = 1;  // its marker needs two players

// Null is a normal answer while the player's scene has no marker yet; the joins below wait for it
// to appear.
FlagGameMarker* Marker(EnetPlayer& p) {
    return FlagGameMarker::Instance(p.App());
}

TEST(FlagOverEnet, TwoPlayersOnTheMarkerStartTheCountdownAndOneSteppingOffStopsItOverLoopback) {
    testsupport::LoopbackRelay relay("flag-enet");
    ASSERT_TRUE(relay.Running());
    EnetPlayer a(relay, "a");
    EnetPlayer b(relay, "b");
    ASSERT_TRUE(
        StepUntil(a, b, [&] { return a.Net().IsConnectedAndReady() && b.Net().IsConnectedAndReady(); }));
    // a is fully in the park before b asks to join, so b finds a room to enter.
    a.Net().JoinOrCreateLocation(Park);
    ASSERT_TRUE(StepUntil(a, b, [&] { return a.Own() && Marker(a); }));
    b.Net().JoinOrCreateLocation(Park);
    ASSERT_TRUE(StepUntil(a, b, [&] { return b.Own() && Marker(b); }));

    const glm::vec3 marker = Marker(a)->GetTransform().Position();
    // The players stand one metre to either side of the centre, 2 m apart, so their avatars do not
    // push each other.
    a.Own()->GetTransform().SetPosition(marker + glm::vec3(1.0f, 0.05f, 0));
    b.Own()->GetTransform().SetPosition(marker + glm::vec3(-1.0f, 0.05f, 0));
    ASSERT_TRUE(StepUntil(a, b, [&] {
        return Marker(a)->State() == GameState::WaitingForStart &&
               Marker(b)->State() == GameState::WaitingForStart;
    })) << "the master's countdown reaches the other player";

    b.Own()->GetTransform().SetPosition(glm::vec3(0, 0.05f, 0));
    EXPECT_TRUE(StepUntil(a, b, [&] {
        return Marker(a)->State() == GameState::Initial && Marker(b)->State() == GameState::Initial;
    })) << "one player off the marker is too few";
    EXPECT_EQ(Marker(a)->PlayersInMarker(), std::vector<int>{a.Actor()});
}

}  // namespace
}  // namespace game
