/*
 * Runs clients against a relay through the harness and checks how they get into rooms, are refused
 * and leave. A test makes its requests through a client, lets the harness settle, then reads the
 * outcome from two places: the client's own state and the callbacks its recorder has noted as
 * strings. State read before settling is that of a request still under way, which one test uses on
 * purpose. A harness is built anew for each test, and for each row of the matching table, so no
 * room carries over.
 */
#include <gtest/gtest.h>

#include "tests/multiplayer/RelayHarness.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::test;

TEST(Lobby, TwoClientsOfOneLocationMeetInOneRoom) {
    RelayHarness h;
    TestClient& a = h.InLocation("a", 2);
    TestClient& b = h.InLocation("b", 2);
    EXPECT_TRUE(a.recorder.Saw("created"));
    EXPECT_FALSE(b.recorder.Saw("created"));
    EXPECT_TRUE(b.recorder.Saw("joined"));
    EXPECT_EQ(a->CurrentRoom().name, b->CurrentRoom().name);
    EXPECT_EQ(b->CurrentRoom().players.size(), 2u);
    // The first player hears of the second by its number in the room, not by its name.
    EXPECT_TRUE(a.recorder.Saw("entered:2"));
    EXPECT_EQ(h.core.RoomCount(), 1u);
}

TEST(Lobby, SeventeenthPlayerGetsANewRoom) {
    RelayHarness h;
    std::vector<TestClient*> players;
    // Indices 0 to 15 fill the first room, so index 16 is the seventeenth player and has to create
    // the next.
    for (int i = 0; i < 17; ++i) {
        players.push_back(&h.InLocation("p" + std::to_string(i), 1));
    }
    const std::string first = players[0]->client->CurrentRoom().name;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(players[i]->client->CurrentRoom().name, first) << "player " << i;
    }
    EXPECT_TRUE(players[16]->recorder.Saw("created"));
    EXPECT_NE(players[16]->client->CurrentRoom().name, first);
    EXPECT_EQ(players[0]->client->CurrentRoom().players.size(), 16u);
}

TEST(Lobby, RandomJoinMatchesOnlyLobbyPropertiesOfTheSameTypeAndMaximum) {
    struct Case {
        const char* name;
        Properties expected;
        uint8_t expectedMax;
        bool joins;
    };
    // The room has map 2, secret 1 and a maximum of 16. The refused rows each miss on one point:
    // the value, the number's type, the maximum, or a property the lobby can't see even though its
    // value is right. An expected maximum of 0 accepts any room size.
    std::vector<Case> cases = {
        {"same map", {{"map", Value(2)}}, 16, true},
        {"any maximum", {{"map", Value(2)}}, 0, true},
        {"other map", {{"map", Value(3)}}, 16, false},
        {"same number as a long", {{"map", Value(int64_t{2})}}, 16, false},
        {"other maximum", {{"map", Value(2)}}, 8, false},
        {"property not shown to the lobby", {{"secret", Value(1)}}, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayHarness h;
        TestClient& owner = h.Connected("owner");
        RoomOptions options = LocationRoom(2);
        options.properties["secret"] = Value(1);
        owner->CreateRoom("", options);
        h.Settle();
        TestClient& seeker = h.Connected("seeker");
        seeker->JoinRandomRoom(c.expected, c.expectedMax);
        h.Settle();
        EXPECT_EQ(seeker->InRoom(), c.joins);
        EXPECT_EQ(seeker.recorder.Saw("joinRandomFailed:no match"), !c.joins);
        EXPECT_TRUE(seeker->IsConnectedAndReady())
            << "a failed join leaves the client ready for the next request";
    }
}

TEST(Lobby, ClosedInvisibleAndFullRoomsAreNotJoined) {
    RelayHarness h;
    TestClient& owner = h.Connected("owner");
    RoomOptions small = LocationRoom(1);
    small.maxPlayers = 1;
    owner->CreateRoom("small", small);
    h.Settle();
    TestClient& other = h.Connected("other");
    RoomOptions closed = LocationRoom(1);
    closed.isOpen = false;
    other->CreateRoom("closed", closed);
    h.Settle();
    TestClient& third = h.Connected("third");
    RoomOptions hidden = LocationRoom(1);
    hidden.isVisible = false;
    third->CreateRoom("hidden", hidden);
    h.Settle();

    TestClient& seeker = h.Connected("seeker");
    // All three rooms have map 1, so the properties match and only being full, closed or hidden
    // keeps the seeker out.
    seeker->JoinRandomRoom({{"map", Value(1)}});
    h.Settle();
    EXPECT_TRUE(seeker.recorder.Saw("joinRandomFailed:no match"));

    struct Case {
        const char* room;
        const char* outcome;
    };
    // Asked for by name, each room gives its own reason, and a hidden one can be joined. It has to
    // come last, because joining it puts the seeker in a room.
    for (Case c : {Case{"small", "joinFailed:room full"}, Case{"closed", "joinFailed:room closed"},
                   Case{"nowhere", "joinFailed:room not found"}, Case{"hidden", "joined"}}) {
        SCOPED_TRACE(c.room);
        seeker.recorder.Clear();
        ASSERT_TRUE(seeker->JoinRoom(c.room));
        h.Settle();
        EXPECT_TRUE(seeker.recorder.Saw(c.outcome));
    }
    EXPECT_EQ(owner->CurrentRoom().players.size(), 1u);
}

TEST(Lobby, CreationChecksOptionsAndNames) {
    RelayHarness h;
    TestClient& a = h.Connected("a");
    RoomOptions tooBig = LocationRoom(1);
    // One more than the sixteen players a location's room holds.
    tooBig.maxPlayers = 17;
    a->CreateRoom("", tooBig);
    h.Settle();
    EXPECT_TRUE(a.recorder.Saw("createFailed:invalid room options"));

    // The same client asks again, so the refusal must have left it able to create.
    a->CreateRoom("", LocationRoom(1));
    h.Settle();
    TestClient& b = h.Connected("b");
    b->CreateRoom("", LocationRoom(1));
    h.Settle();
    EXPECT_FALSE(a->CurrentRoom().name.empty());
    EXPECT_NE(a->CurrentRoom().name, b->CurrentRoom().name) << "relay-named rooms get unique names";

    TestClient& c = h.Connected("c");
    // The name is taken only while a stays in its room, since a room goes with its last player.
    c->CreateRoom(a->CurrentRoom().name, LocationRoom(1));
    h.Settle();
    EXPECT_TRUE(c.recorder.Saw("createFailed:room name taken"));
}

TEST(Lobby, RoomLimitRefusesCreation) {
    server::RelayLimits limits;
    limits.maxRooms = 1;
    RelayHarness h(limits);
    h.InLocation("a", 1);
    TestClient& b = h.Connected("b");
    b->CreateRoom("", LocationRoom(2));
    h.Settle();
    // This refusal has its own text, unlike the "server full" a busy relay answers with.
    EXPECT_TRUE(b.recorder.Saw("createFailed:server room limit reached"));
}

TEST(Lobby, LeavingTheLastPlayerRemovesTheRoom) {
    RelayHarness h;
    TestClient& a = h.InLocation("a", 1);
    // The list is compared whole below, so the callbacks from entering must go first.
    a.recorder.Clear();
    ASSERT_TRUE(a->LeaveRoom());
    EXPECT_FALSE(a->IsConnectedAndReady()) << "between rooms the client is not ready";
    h.Settle();
    EXPECT_EQ(a.recorder.calls, (std::vector<std::string>{"left", "connected"}));
    EXPECT_EQ(h.core.RoomCount(), 0u);
    EXPECT_TRUE(a->IsConnectedAndReady());
}
