// The relay program with worker threads, over real ENet on loopback: a front that places rooms on
// the workers, players sent on by redirects the game never sees, and lookups that reach every worker.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <set>

#include "multiplayer/protocol/UserIdentity.h"
#include "tests/apps/relay/RelayProcess.h"
#include "tests/support/RelayPlayers.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::test;

namespace {

// Each test has a relay of its own, started with the fixture before SetUp runs. The relay is a
// member and the players belong to a base class, so it is stopped before they are destroyed.
class WorkersOverEnet : public ::testing::Test, protected RelayPeers {
protected:
    void SetUp() override {
        ASSERT_NE(relay.Port(), 0) << relay.Log();
        context = [this] { return relay.Log(); };
    }

    RelayPlayer& Connected(const std::string& secret) { return RelayPeers::Connected(relay.Port(), secret); }
    // As the game enters a location: a random join, and a new room when none has space.
    void EnterLocation(RelayPlayer& p, int32_t map) {
        p.client.JoinRandomRoom({{"map", Value(map)}}, 16);
        // Waits for either outcome, since a failed match is a normal answer here. A failed
        // assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(
            ServiceUntil([&] { return p.client.InRoom() || p.recorder.Saw("joinRandomFailed:no match"); }));
        if (!p.client.InRoom()) {
            p.client.CreateRoom("", LocationRoom(map));
        }
        ASSERT_TRUE(ServiceUntil([&] { return p.client.InRoom(); })) << relay.Log();
    }
    void EnterRoom(RelayPlayer& p, const std::string& name, bool create) {
        // The caller says whether the room has to be new; either way the name is checked
        // afterwards, so landing in another room does not go unnoticed.
        create ? p.client.CreateRoom(name, LocationRoom(9)) : p.client.JoinRoom(name);
        ASSERT_TRUE(ServiceUntil([&] { return p.client.InRoom(); })) << relay.Log();
        EXPECT_EQ(p.client.CurrentRoom().name, name);
    }

    // Every player comes from 127.0.0.1: the per-address limits are raised out of the way.
    RelayProcess relay{{"--workers", "3", "--max-connections-per-address", "4095",
                        "--new-connections-per-second", "100000", "--new-connection-burst", "100000"}};
};

}  // namespace

TEST_F(WorkersOverEnet, FortyEightPlayersEnteringOneLocationFillThreeRoomsOfSixteenOnThreeWorkers) {
    for (int i = 0; i < 48; ++i) {
        // One player is inside before the next one starts, so the rooms fill in turn: players 0 to
        // 15 share the first, player 16 finds no space and opens the second, and player 32 opens
        // the third.
        EnterLocation(Connected("player-" + std::to_string(i)), 5);
    }
    // The last joins still have to reach the members who were there before, hence the wait for
    // each client's own list.
    ASSERT_TRUE(ServiceUntil([&] {
        return std::all_of(players.begin(), players.end(),
                           [](const auto& p) { return p->client.CurrentRoom().players.size() == 16; });
    })) << "every room holds 16, none more";
    std::map<std::string, int> members;
    for (const auto& p : players) {
        ++members[p->client.CurrentRoom().name];
        // The arrival at the front is the only one counted, although the player was then sent on
        // to a worker.
        EXPECT_EQ(p->LobbyArrivals(), 1) << "the game never sees the move to a worker";
        EXPECT_TRUE(p->recorder.disconnects.empty());
    }
    EXPECT_EQ(members.size(), 3u);
    std::set<std::string> workers;
    for (const auto& [room, worker] : relay.WorkerOfRooms()) {
        workers.insert(worker);
        // Rooms come from the relay's log and members from the clients. A logged room that no
        // player is in would give 0 here and fail.
        EXPECT_EQ(members[room], 16) << room;
    }
    EXPECT_EQ(workers.size(), 3u) << "each new room goes to the least loaded worker\n" << relay.Log();
}

// All at once, each place is reserved in the directory before its player moves: no room ever holds
// more than 16, however the players race.
TEST_F(WorkersOverEnet, FortyEightPlayersEnteringAtOnceNeverOverfillARoom) {
    for (int i = 0; i < 48; ++i) {
        // Built directly and not through Connected, so that the connections are all under way
        // together instead of one after another.
        players.push_back(std::make_unique<RelayPlayer>(relay.Port(), "racer-" + std::to_string(i)));
    }
    ASSERT_TRUE(ServiceUntil([&] {
        return std::all_of(players.begin(), players.end(),
                           [](const auto& p) { return p->client.IsConnected(); });
    }));
    // The requests go out in one loop with no waiting in between, which makes the players compete
    // for the same places.
    for (auto& p : players) {
        p->client.JoinRandomRoom({{"map", Value(6)}}, 16);
    }
    ASSERT_TRUE(ServiceUntil([&] {
        // This condition also acts: whoever found no match creates a room. Clearing the recorder
        // first makes each failure lead to one creation and not to another in every round.
        for (auto& p : players) {
            if (p->recorder.Saw("joinRandomFailed:no match") && !p->client.InRoom() &&
                p->client.IsConnectedAndReady()) {
                p->recorder.Clear();
                p->client.CreateRoom("", LocationRoom(6));
            }
        }
        return std::all_of(players.begin(), players.end(), [](const auto& p) { return p->client.InRoom(); });
    })) << relay.Log();
    ServiceFor(std::chrono::milliseconds(300));  // the last joins reach everyone
    std::map<std::string, size_t> members;
    for (const auto& p : players) {
        ++members[p->client.CurrentRoom().name];
    }
    // Several players can find no match at the same moment and each open a room, so the number of
    // rooms is left open and only the upper bound is checked.
    for (const auto& [room, count] : members) {
        EXPECT_LE(count, 16u) << room;
        for (const auto& p : players) {
            if (p->client.CurrentRoom().name == room) {
                // Every member's own list must agree with the number of clients that say they are
                // in the room.
                EXPECT_EQ(p->client.CurrentRoom().players.size(), count) << room;
            }
        }
    }
}

TEST_F(WorkersOverEnet, ANamedJoinAndAFriendsLookupReachRoomsOnOtherWorkers) {
    RelayPlayer& ann = Connected("ann");
    EnterRoom(ann, "party-a", true);
    RelayPlayer& bob = Connected("bob");
    EnterRoom(bob, "party-b", true);
    const auto workers = relay.WorkerOfRooms();
    ASSERT_EQ(workers.size(), 2u);
    // The lookups and joins below only cross workers if the two rooms are on different ones.
    EXPECT_NE(workers.at("party-a"), workers.at("party-b"));

    RelayPlayer& cid = Connected("cid");
    // The answers are read by position, in the order of this request. The third id belongs to a
    // secret that no player here connects with, so it must be reported as offline.
    cid.client.FindFriends({ann.client.LocalUserId(), bob.client.LocalUserId(), UserIdForSecret("nobody")});
    ASSERT_TRUE(ServiceUntil([&] { return cid.recorder.friends.size() == 3; }));
    EXPECT_TRUE(cid.recorder.friends[0].isOnline);
    EXPECT_EQ(cid.recorder.friends[0].roomName, "party-a");
    EXPECT_EQ(cid.recorder.friends[1].roomName, "party-b");
    EXPECT_FALSE(cid.recorder.friends[2].isOnline);

    // The name alone has to lead to the right worker, since nothing in the request says where the
    // room is.
    EnterRoom(cid, "party-b", false);
    EXPECT_EQ(cid.client.CurrentRoom().players.size(), 2u);
    ASSERT_TRUE(ServiceUntil([&] { return bob.client.CurrentRoom().players.size() == 2; }));
    // From a worker to another: the worker answers the lobby as the front does.
    cid.client.LeaveRoom();
    ASSERT_TRUE(ServiceUntil([&] { return cid.client.IsConnectedAndReady() && !cid.client.InRoom(); }));
    EnterRoom(cid, "party-a", false);
    ASSERT_TRUE(ServiceUntil([&] { return ann.client.CurrentRoom().players.size() == 2; }));
    // Bob's list must shrink again, which shows that the move to another worker also ended the old
    // membership.
    EXPECT_EQ(bob.client.CurrentRoom().players.size(), 1u);
    // Joining by name and moving between workers add no arrivals of their own.
    EXPECT_EQ(cid.LobbyArrivals(), 2) << "once at the start, once after leaving a room";
}

// A worker takes no login that cannot prove its user id, nor a ticket it did not issue to that user.
TEST_F(WorkersOverEnet, EveryWorkerRefusesForgedTicketsAndUnprovenIds) {
    RelayPlayer& ann = Connected("ann");
    EnterRoom(ann, "party", true);
    // The raw peers connect straight to this port, past the front, so the worker itself has to do
    // the checking.
    const uint16_t worker = relay.WorkerPort(1);
    ASSERT_NE(worker, 0) << relay.Log();
    struct Case {
        const char* name;
        ConnectRequest login;
        DisconnectCause refusal;
    };
    // The first two cases use an id that fits its secret, so only the ticket can be at fault. The
    // third has no ticket and claims ann's id with a secret that does not belong to it.
    const std::vector<Case> cases = {
        {"forged ticket",
         {kProtocolVersion, UserIdForSecret("eve"), "", "eve", "0011.2233"},
         DisconnectCause::TicketRefused},
        {"malformed ticket",
         {kProtocolVersion, UserIdForSecret("eve"), "", "eve", "x"},
         DisconnectCause::TicketRefused},
        {"stolen id",
         {kProtocolVersion, ann.client.LocalUserId(), "", "guess", ""},
         DisconnectCause::UserIdNotProven},
    };
    for (const Case& c : cases) {
        RawPeer& raw = ConnectedRaw(worker);
        ASSERT_TRUE(raw.Connected());
        raw.Send(c.login);
    }
    ASSERT_TRUE(ServiceUntil([&] {
        return std::all_of(raws.begin(), raws.end(), [](const auto& r) { return r->Refusal().has_value(); });
    }));
    for (size_t i = 0; i < cases.size(); ++i) {
        // Raw peers are connected in the order of the cases and nothing else in this test adds
        // one, so the same index belongs to both.
        EXPECT_EQ(raws[i]->Refusal(), cases[i].refusal) << cases[i].name;
    }
    // The refused logins, one of them under her own id, must not push ann out of her room.
    EXPECT_TRUE(ann.client.InRoom());
    // This is the second half of the forged ticket above, so the search notices a log line that
    // quotes it.
    EXPECT_EQ(relay.Log().find("2233"), std::string::npos) << "tickets are never logged";
}
