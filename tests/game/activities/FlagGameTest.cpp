/*
 * Plays the flag game on several connected clients and checks that they agree on the marker, the
 * countdown, the flag's carrier and the results. A match goes from Initial through WaitingForStart
 * to Started and back to Initial, and most tests reach the running match through StartMatch.
 * Helpers such as ControllerOf take first the client whose view is read and then the player asked
 * about, so checks can be made on a client other than the one that acted. Changes travel by
 * message, which is why frames are stepped or a condition is awaited before reading. Forged or
 * repeated messages are raised directly on a client's connection.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FlagTestRoom.h"
#include "engine/ui/Button.h"
#include "game/net/EventCodes.h"
#include "game/net/NetworkView.h"

namespace game {
namespace {

using mp::protocol::Value;
using mp::protocol::ValueArray;
using testing::FlagTestRoom;
using testing::HarnessClient;
using Room = FlagTestRoom;

// Builds the actor and flag pair used both for stepping on or off the marker and for joining a
// running match. The cast fixes the integer type that goes into the Value.
Value Payload(int actor, bool flag) {
    return Value(ValueArray{Value(static_cast<std::int32_t>(actor)), Value(flag)});
}

TEST(FlagGameMarker, SecondPlayerStartsTheCountdownAndOneSteppingOffStopsIt) {
    Room room;
    auto& a = room.Add("a");
    auto& b = room.Add("b");
    ASSERT_TRUE(Room::Net(a).IsMasterClient());

    room.StepOnMarker(a);
    room.h.Step(10);
    EXPECT_EQ(Room::Marker(b).PlayersInMarker().size(), 1u);
    EXPECT_EQ(Room::Marker(a).State(), GameState::Initial) << "one player is not enough";

    room.StepOnMarker(b);
    ASSERT_TRUE(room.StateEverywhere(GameState::WaitingForStart, 30));
    room.h.Step(60);
    // At 60 frames to the second, a countdown from 10 stands near 9 here; the tolerance of 0.2
    // allows for about 12 frames of delay.
    EXPECT_NEAR(Room::Marker(b).WaitingTimer(), 9.0f, 0.2f) << "every client counts down itself";

    room.StepOffMarker(b);
    ASSERT_TRUE(room.StateEverywhere(GameState::Initial, 30));
    // The list keeps a, who never left: stopping the countdown does not clear the marker.
    EXPECT_EQ(Room::Marker(a).PlayersInMarker(), std::vector<int>{Room::Actor(a)});
}

TEST(FlagGameMarker, PlayerSteppingOnTwiceIsCountedOnce) {
    Room room;
    auto& a = room.Add("a");
    auto& b = room.Add("b");
    room.StepOnMarker(b);
    // b's client says so again, as a second trigger or a repeated message would.
    Room::Net(b).RaiseEvent(FLAG_PLAYER_JOIN_MSG_CODE, ReceiverGroup::Others, Payload(Room::Actor(b), true));
    room.h.Step(10);
    EXPECT_EQ(Room::Marker(a).PlayersInMarker(), std::vector<int>{Room::Actor(b)});
    // Were b counted twice, the list would hold two entries, enough to start the countdown with
    // one player present.
    EXPECT_EQ(Room::Marker(a).State(), GameState::Initial);
}

TEST(FlagGameMarker, JoinerDuringTheCountdownSeesTheMastersRemainingTime) {
    Room room;
    auto& a = room.Add("a");
    auto& b = room.Add("b");
    room.StepOnMarker(a);
    room.StepOnMarker(b);
    ASSERT_TRUE(room.StateEverywhere(GameState::WaitingForStart, 30));
    // About four seconds, so a joiner that began its own full countdown would be clearly apart
    // from the master's timer.
    room.h.Step(240);
    auto& c = room.Add("c");
    EXPECT_EQ(Room::Marker(c).State(), GameState::WaitingForStart);
    EXPECT_NEAR(Room::Marker(c).WaitingTimer(), Room::Marker(a).WaitingTimer(), 0.3f);
    EXPECT_LT(Room::Marker(c).WaitingTimer(), 6.0f) << "not the full countdown";
    // c arrived after both had stepped on, so it can know of them only from the state it was given
    // on joining.
    EXPECT_EQ(Room::Marker(c).PlayersInMarker().size(), 2u);
}

// Messages that only the master may send, or that speak for another player, are dropped when anyone
// else sends them; each case guards against one forged message changing the game.
TEST(FlagGameMarker, ForgedMessagesChangeNothing) {
    Room room;
    auto& a = room.Add("a");
    auto& b = room.Add("b");
    auto& c = room.Add("c");
    struct Case {
        const char* name;
        std::uint8_t code;
        Value payload;
    };
    // Each payload has the form its message normally carries, and what is wrong is the sender: b
    // is neither the master nor the player named.
    const Case cases[] = {
        {"a state switch from a non-master", FLAG_SWITCH_STATE_MSG_CODE,
         Value(ValueArray{Value(static_cast<std::int32_t>(GameState::Started))})},
        {"a step onto the marker in another player's name", FLAG_PLAYER_JOIN_MSG_CODE,
         Payload(Room::Actor(c), true)},
        {"a set state from a non-master", FLAG_SET_STATE_MSG_CODE,
         Value(ValueArray{Value(std::int32_t{1}), Value(1.0f), Value(0.0f),
                          Value(std::vector<std::int32_t>{}), Value(std::vector<float>{}),
                          Value(std::vector<std::int32_t>{2, 3}), Value(std::int32_t{-1})})},
        {"a join of the match in another player's name", FLAG_JOIN_GAME_MSG_CODE,
         Payload(Room::Actor(c), true)},
    };
    // All cases share one room, so a message that did change something would also show up in the
    // cases after it.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Addressed by actor number to a and c only. They are the receivers whose checks matter,
        // so b's own state is not looked at.
        Room::Net(b).RaiseEvent(k.code, std::vector<int>{Room::Actor(a), Room::Actor(c)}, k.payload);
        room.h.Step(5);
        for (HarnessClient* on : {&a, &c}) {
            EXPECT_EQ(Room::Marker(*on).State(), GameState::Initial);
            EXPECT_TRUE(Room::Marker(*on).PlayersInMarker().empty());
            EXPECT_TRUE(Room::Manager(*on).Results().empty());
        }
    }
}

TEST(FlagGameManager, EachClientListsItsOwnPlayerFirstAtTheStartAndPlacesTheFlagOnTheCircle) {
    Room room;
    auto& a = room.Add("a");
    auto& b = room.Add("b");
    auto& c = room.Add("c");
    ASSERT_TRUE(room.StartMatch({&a, &b, &c}));
    room.h.Step(5);
    for (HarnessClient* on : room.players) {
        SCOPED_TRACE(on->name);
        const auto listed = Room::ResultActors(*on);
        ASSERT_EQ(listed.size(), 3u);
        EXPECT_EQ(listed.front(), Room::Actor(*on)) << "own line first while nobody has carried the flag";
        // the others keep the order in which they stepped on
        std::vector<int> others;
        // Rebuilds the expected order by leaving out the client's own player. On b's client the
        // rest is a, c, so the full list reads b, a, c.
        for (int actor : std::vector<int>{Room::Actor(a), Room::Actor(b), Room::Actor(c)}) {
            if (actor != Room::Actor(*on)) {
                others.push_back(actor);
            }
        }
        EXPECT_EQ(std::vector<int>(listed.begin() + 1, listed.end()), others);

        Flag* flag = Room::FlagOf(*on);
        ASSERT_NE(flag, nullptr);
        const glm::vec3 marker = Room::Marker(*on).GetTransform().Position();
        const glm::vec3 at = flag->GetTransform().Position();
        // Measured in the horizontal plane only; the height is checked on its own in the next
        // line.
        EXPECT_NEAR(std::hypot(at.x - marker.x, at.z - marker.z), Room::Marker(*on).FlagSpawnRadius(), 1e-3f);
        EXPECT_NEAR(at.y, marker.y + 1.0f, 1e-4f);
        // The spawn point is compared with the flag on a's client, so places chosen separately on
        // the same circle would fail.
        EXPECT_NEAR(glm::distance(at, Room::FlagOf(a)->GetTransform().Position()), 0.0f, 1e-4f)
            << "the master's one position on every client";
        EXPECT_TRUE(Room::ControllerOf(*on, *on)->IsInGame());
    }
}

// Passes the flag from the ground to a, then to b, then to c. LastCarrier names the one player the
// current carrier is immune to, and -1 means nobody.
TEST(FlagGameController, TakeOverGivesImmunityAgainstThePreviousCarrierOnly) {
    Room room;
    auto& a = room.Add("a");
    auto& b = room.Add("b");
    auto& c = room.Add("c");
    ASSERT_TRUE(room.StartMatch({&a, &b, &c}));
    const glm::vec3 flagAt = Room::FlagOf(a)->GetTransform().Position();
    // Keeps the flag's x and z but drops to avatar height, since the flag itself floats one unit
    // above the marker.
    const glm::vec3 ground(flagAt.x, 0.05f, flagAt.z);

    room.Approach(a, ground);
    ASSERT_TRUE(room.h.StepUntil([&] { return Room::ControllerOf(b, a)->HasFlag(); }, 60))
        << "a picked it up";
    EXPECT_EQ(Room::ControllerOf(b, a)->LastCarrier(), -1) << "a free flag gives no immunity";

    room.Approach(b, Room::AvatarOf(a, Room::Actor(a))->GetTransform().Position());
    ASSERT_TRUE(room.h.StepUntil([&] { return Room::ControllerOf(a, b)->HasFlag(); }, 60))
        << "b took it from a";
    // Gaining and losing the flag are awaited separately, and on different clients, because the
    // news need not arrive everywhere in the same frame.
    ASSERT_TRUE(room.h.StepUntil([&] { return !Room::ControllerOf(c, a)->HasFlag(); }, 60)) << "a lost it";
    EXPECT_EQ(Room::ControllerOf(c, b)->LastCarrier(), Room::Actor(a));
    EXPECT_EQ(Room::Marker(c).FlagOwnerActorNumber(), Room::Actor(b));

    // a steps back and bumps into b again at once: b is immune to a
    const glm::vec3 bAt = Room::AvatarOf(b, Room::Actor(b))->GetTransform().Position();
    // First placed 1.5 units beside b and then moved in to 0.4, so that a comes into contact from
    // outside.
    room.MoveTo(a, bAt + glm::vec3(1.5f, 0, 0));
    room.MoveTo(a, bAt + glm::vec3(0.4f, 0, 0));
    room.h.Step(10);
    EXPECT_TRUE(Room::ControllerOf(a, b)->HasFlag());
    EXPECT_FALSE(Room::ControllerOf(a, a)->HasFlag());
    room.MoveTo(a, glm::vec3(5, 0.05f, 5));  // out of c's way

    // c takes it from b at once
    room.Approach(c, Room::AvatarOf(b, Room::Actor(b))->GetTransform().Position());
    // b's immunity covers only a, from whom b took the flag, so c can take it without waiting.
    ASSERT_TRUE(room.h.StepUntil([&] { return Room::ControllerOf(a, c)->HasFlag(); }, 60))
        << "c took it from b";
    ASSERT_TRUE(room.h.StepUntil([&] { return !Room::ControllerOf(a, b)->HasFlag(); }, 60));
    EXPECT_EQ(Room::ControllerOf(a, c)->LastCarrier(), Room::Actor(b));
    room.h.Step(10);
    // Reads all nine pairs of viewer and player. Each viewer must count exactly one carrier, which
    // catches both a flag held twice and a flag lost.
    for (HarnessClient* on : room.players) {
        int carriers = 0;
        for (HarnessClient* of : room.players) {
            carriers += Room::ControllerOf(*on, *of)->HasFlag() ? 1 : 0;
        }
        EXPECT_EQ(carriers, 1) << "one carrier on " << on->name;
    }
}

TEST(FlagGameController, CarrierWhoLeavesDropsTheFlagForTheNextToPickUp) {
    Room room;
    auto& a = room.Add("a");
    auto& b = room.Add("b");
    auto& c = room.Add("c");
    ASSERT_TRUE(room.StartMatch({&a, &b, &c}));
    const glm::vec3 flagAt = Room::FlagOf(a)->GetTransform().Position();
    room.Approach(b, flagAt);
    ASSERT_TRUE(room.h.StepUntil([&] { return Room::ControllerOf(c, b)->HasFlag(); }, 60));
    // Points away from x = 0, z = -10.8 in the horizontal plane. A flag at x = 3, z = -6.8 gives
    // (3, 0, 4), of length 5, so the direction is (0.6, 0, 0.8) and the step of 1.5 moves b by
    // (0.9, 0, 1.2).
    const glm::vec3 outward = glm::normalize(glm::vec3(flagAt.x, 0, flagAt.z + 10.8f));
    room.MoveTo(b, glm::vec3(flagAt.x, 0.05f, flagAt.z) + outward * 1.5f);  // away from everyone
    room.h.Step(30);
    // Taken from c's client before b leaves, because c's view is the one compared after the drop.
    const glm::vec3 lastSeen = Room::FlagOf(c)->GetTransform().Position();

    room.Leave(b);
    // The pointer is tested first, so frames in which c has no flag object simply keep the wait
    // going.
    ASSERT_TRUE(room.h.StepUntil([&] { return Room::FlagOf(c) && !Room::FlagOf(c)->IsCaptured(); }, 60));
    EXPECT_NEAR(glm::distance(Room::FlagOf(c)->GetTransform().Position(), lastSeen), 0.0f, 0.3f)
        << "the flag lies where its carrier was";
    EXPECT_EQ(Room::ResultActors(a).size(), 2u) << "the master removed b from the match";
    EXPECT_EQ(Room::ResultActors(c).size(), 2u) << "and told every client";

    const glm::vec3 dropped = Room::FlagOf(c)->GetTransform().Position();
    room.Approach(c, dropped);
    ASSERT_TRUE(room.h.StepUntil([&] { return Room::ControllerOf(a, c)->HasFlag(); }, 60));
    EXPECT_EQ(Room::ControllerOf(a, c)->LastCarrier(), -1) << "no immunity from a flag that lay free";
}

TEST(FlagGameManager, ResultReportAfterTheEndChangesNothing) {
    Room room;
    auto& a = room.Add("a");
    auto& b = room.Add("b");
    ASSERT_TRUE(room.StartMatch({&a, &b}));
    // The limit is 95 seconds' worth of frames; the match has to end by itself within it, as
    // nothing here stops it.
    ASSERT_TRUE(room.StateEverywhere(GameState::Initial, 60 * 95));
    EXPECT_FALSE(Room::Manager(a).IsGameActive());
    // b reports its own time, so the sender is entitled to it and only the moment is wrong. An
    // accepted report would put a line back on the emptied board.
    Room::Net(b).RaiseEvent(
        FLAG_UPDATE_RESULTS_MSG_CODE, ReceiverGroup::Others,
        Value(ValueArray{Value(static_cast<std::int32_t>(Room::Actor(b))), Value(12.5f)}));
    room.h.Step(5);
    EXPECT_TRUE(Room::Manager(a).Results().empty());
    EXPECT_FALSE(Room::Manager(a).IsGameActive());
}

TEST(FlagGameManager, ResultReportForAnotherPlayerIsDropped) {
    Room room;
    auto& a = room.Add("a");
    auto& b = room.Add("b");
    ASSERT_TRUE(room.StartMatch({&a, &b}));
    // Here the match is running and only the name is wrong: b reports 50 seconds for a.
    Room::Net(b).RaiseEvent(
        FLAG_UPDATE_RESULTS_MSG_CODE, ReceiverGroup::Others,
        Value(ValueArray{Value(static_cast<std::int32_t>(Room::Actor(a))), Value(50.0f)}));
    room.h.Step(5);
    for (const PlayerResult& r : Room::Manager(a).Results()) {
        // Nobody has carried the flag, so the times must still be exactly zero and no tolerance is
        // needed.
        EXPECT_EQ(r.FlagTime, 0.0f);
    }
}

TEST(FlagGameManager, ParticipantLeavingMidMatchDisappearsFromEveryClientsResults) {
    Room room;
    auto& a = room.Add("a");
    auto& b = room.Add("b");
    auto& c = room.Add("c");
    auto& d = room.Add("d");  // watches, takes no part
    ASSERT_TRUE(room.StartMatch({&a, &b, &c}));
    // Read while c is still in the room, as the number is needed after its connection has left.
    const int left = Room::Actor(c);
    room.Leave(c);
    room.h.Step(10);
    // d is checked as well, since a client that only watches keeps the same board as the
    // participants.
    for (HarnessClient* on : {&a, &b, &d}) {
        SCOPED_TRACE(on->name);
        const auto listed = Room::ResultActors(*on);
        EXPECT_EQ(listed.size(), 2u);
        EXPECT_EQ(std::count(listed.begin(), listed.end(), left), 0);
        EXPECT_TRUE(Room::Manager(*on).IsGameActive());
    }
}

TEST(FlagGameManager, MasterLeavingMidMatchLeavesTheMatchToTheOthersUntilItsEnd) {
    Room room;
    auto& a = room.Add("a");
    auto& b = room.Add("b");
    auto& c = room.Add("c");
    ASSERT_TRUE(room.StartMatch({&a, &b, &c}));
    const int master = Room::Actor(a);
    room.h.Step(60);
    room.Leave(a);
    // Accepts either of the remaining players as the new master, so the test does not depend on
    // how one is chosen.
    ASSERT_TRUE(
        room.h.StepUntil([&] { return Room::Net(b).IsMasterClient() || Room::Net(c).IsMasterClient(); }, 30));
    for (HarnessClient* on : {&b, &c}) {
        SCOPED_TRACE(on->name);
        const auto listed = Room::ResultActors(*on);
        EXPECT_EQ(listed.size(), 2u) << "the master who left is off the board";
        EXPECT_EQ(std::count(listed.begin(), listed.end(), master), 0);
        // The change of master must not reset the state, or the wait for Initial below would
        // succeed at once without a proper end.
        EXPECT_EQ(Room::Marker(*on).State(), GameState::Started);
    }
    ASSERT_TRUE(room.StateEverywhere(GameState::Initial, 60 * 92)) << "the new master ends the match on time";
    for (HarnessClient* on : {&b, &c}) {
        EXPECT_FALSE(Room::Manager(*on).IsGameActive());
        // The end of the match also removes the flag object on each remaining client.
        EXPECT_EQ(Room::FlagOf(*on), nullptr);
    }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(FlagGameMarker, PlayerOnTheMarkerDuringAMatchJoinsItWithTheButton) {
    FlagTestRoom room;
    auto& a = room.Add("a");
    auto& b = room.Add("b");
    auto& c = room.Add("c");
    ASSERT_TRUE(room.StartMatch({&a, &b}));
    room.StepOffMarker(a);
    // Moves a back over the marker as a participant, about 1.8 units from its centre, to tell
    // apart being there from gathering for a match.
    room.MoveTo(a, Room::Marker(a).GetTransform().Position() + glm::vec3(1.5f, 0.05f, -1.0f));
    EXPECT_FALSE(Room::Marker(a).PlayerIn()) << "a participant walking over the marker is not gathering";

    room.StepOnMarker(c);
    // The pointer is kept so that the same button can be checked again after the click, when it
    // must be hidden.
    engine::GameObject* join = c.App().Find("Game menu")->FindChild("Game/JoinFlagButton");
    ASSERT_TRUE(join && join->ActiveInHierarchy()) << "the join button is offered";
    EXPECT_TRUE(c.App().Find("Game menu")->FindChild("FlagGame")->ActiveInHierarchy())
        << "with the match's board";
    ASSERT_TRUE(join->GetComponent<engine::Button>()->Click());
    room.h.Step(10);
    EXPECT_FALSE(join->ActiveInHierarchy());
    // Includes c itself, so the late joiner has to appear on its own board as well as on those of
    // a and b.
    for (HarnessClient* on : room.players) {
        SCOPED_TRACE(on->name);
        EXPECT_EQ(Room::ResultActors(*on).size(), 3u);
        EXPECT_TRUE(Room::ControllerOf(*on, c)->IsInGame());
    }
}

}  // namespace
}  // namespace game
