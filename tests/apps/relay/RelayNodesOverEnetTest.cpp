// Three relay nodes sharing one room directory in a real redis-server, over real ENet on loopback:
// players enter through different nodes and meet, and a node that crashes leaves the directory
// while the rooms of the others go on.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include "multiplayer/protocol/UserIdentity.h"
#include "multiplayer/server/redis/RedisRoomDirectory.h"
#include "tests/apps/relay/RelayProcess.h"
#include "tests/support/RedisServerProcess.h"
#include "tests/support/RelayPlayers.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::test;

namespace {

constexpr int64_t kNodeTtlMs = 1000;  // short, so a crashed node is gone within the test
constexpr int kNodes = 3;
constexpr int32_t kMap = 7;

std::vector<mp::server::Presence> PresenceOf(const std::vector<FriendInfo>& friends) {
    std::vector<mp::server::Presence> found;
    for (const FriendInfo& f : friends) {
        found.push_back({f.userId, f.isOnline, f.roomName, ""});
    }
    return found;
}

// The nodes' names; the last one runs without workers, as one relay that is its own front.
const char* const kNodeNames[kNodes] = {"alpha", "bravo", "charlie"};

class RelayNodesOverEnet : public ::testing::Test, protected RelayPeers {
protected:
    RelayNodesOverEnet() { limit = std::chrono::seconds(15); }

    void SetUp() override {
        ASSERT_TRUE(redis.Start()) << redis.Log();
        for (int i = 0; i < kNodes; ++i) {
            nodes.push_back(std::make_unique<RelayProcess>(std::vector<std::string>{
                "--directory", redis.Url(), "--node-name", kNodeNames[i], "--public-address", "127.0.0.1",
                "--directory-ttl-ms", std::to_string(nodeTtlMs), "--workers", i + 1 < kNodes ? "1" : "0",
                // every player comes from 127.0.0.1: the per-address limits are raised out of the way
                "--max-connections-per-address", "4095", "--new-connections-per-second", "100000",
                "--new-connection-burst", "100000"}));
            ASSERT_NE(nodes.back()->Port(), 0) << nodes.back()->Log();
        }
        mp::server::RedisEndpoint endpoint;
        endpoint.port = redis.Port();
        directory = std::make_unique<mp::server::RedisRoomDirectory>(endpoint, LogSink{});
    }
    void TearDown() override {
        players.clear();
        nodes.clear();
    }
    // The node whose relay hosts the room, from the directory; -1 when the room is not there.
    int NodeOf(const std::string& room) {
        const std::string host = HostOf(room);
        for (int i = 0; i < kNodes; ++i) {
            if (host == kNodeNames[i] || host.rfind(std::string(kNodeNames[i]) + "-", 0) == 0) {
                return i;
            }
        }
        return -1;
    }

    RelayPlayer& Join(int node, const std::string& secret) {
        players.push_back(std::make_unique<RelayPlayer>(nodes[node]->Port(), secret));
        return *players.back();
    }
    bool AllReady(size_t from = 0) {
        return ServiceUntil([&] {
            for (size_t i = from; i < players.size(); ++i) {
                if (!players[i]->client.IsConnectedAndReady()) {
                    return false;
                }
            }
            return true;
        });
    }
    // The players enter the location at once, as the game does: a random join on the map, and a room
    // of their own when none matches (when createWhenNone). True when each is in a room or, without
    // creation, was told there was no match.
    bool Enter(const std::vector<RelayPlayer*>& entering, bool createWhenNone = true) {
        for (RelayPlayer* p : entering) {
            p->recorder.Clear();
            p->client.JoinRandomRoom({{"map", Value(kMap)}}, 16);
        }
        std::vector<bool> created(entering.size(), false);
        return ServiceUntil([&] {
            bool done = true;
            for (size_t i = 0; i < entering.size(); ++i) {
                RelayPlayer& p = *entering[i];
                const bool noMatch = p.recorder.Saw("joinRandomFailed:no match");
                if (noMatch && createWhenNone && !created[i]) {
                    created[i] = p.client.CreateRoom("", LocationRoom(kMap));
                }
                done = done && (p.client.InRoom() || (noMatch && !createWhenNone));
            }
            return done;
        });
    }
    std::map<std::string, int> PlayersByRoom() {
        std::map<std::string, int> rooms;
        for (auto& p : players) {
            if (p->client.InRoom()) {
                ++rooms[p->client.CurrentRoom().name];
            }
        }
        return rooms;
    }
    // The room's host, as the directory has it; empty when the room is not there.
    std::string HostOf(const std::string& room) {
        auto entry = directory->FindRoom(room);
        return entry ? entry->hostId : "";
    }

    int64_t nodeTtlMs = kNodeTtlMs;
    testsupport::RedisServerProcess redis;
    std::vector<std::unique_ptr<RelayProcess>> nodes;
    std::unique_ptr<mp::server::RedisRoomDirectory> directory;
};

// A Redis with persistence, restarted within the nodes' time-to-live: it comes back with their entries.
class RelayNodesOverLastingRedis : public RelayNodesOverEnet {
protected:
    RelayNodesOverLastingRedis() {
        nodeTtlMs = 4000;
        redis.KeepDataOverRestarts();
    }
};

}  // namespace

// Each room's first player enters alone, the rest of it together from all three nodes; in the last
// round three more than fit try at once, and are refused while the room stays at sixteen.
TEST_F(RelayNodesOverEnet, FortyEightPlayersEnteringThroughThreeNodesFillThreeRoomsOfSixteen) {
    for (int i = 0; i < 51; ++i) {
        Join(i % kNodes, "player-" + std::to_string(i));
    }
    ASSERT_TRUE(AllReady());
    for (int round = 0; round < 3; ++round) {
        const int first = round * 16;
        ASSERT_TRUE(Enter({players[first].get()})) << "round " << round;
        EXPECT_TRUE(players[first]->recorder.Saw("created")) << "round " << round;
        std::vector<RelayPlayer*> rest;
        for (int i = first + 1; i < first + 16 + (round == 2 ? 3 : 0); ++i) {
            rest.push_back(players[i].get());
        }
        ASSERT_TRUE(Enter(rest, round < 2)) << "round " << round;
    }
    const std::map<std::string, int> rooms = PlayersByRoom();
    ASSERT_EQ(rooms.size(), 3u);
    std::set<std::string> hosts;
    for (const auto& [room, count] : rooms) {
        EXPECT_EQ(count, 16) << room;
        EXPECT_EQ(directory->FindRoom(room)->placesTaken, 16) << room;
        hosts.insert(HostOf(room));
    }
    EXPECT_EQ(hosts.size(), 3u) << "the rooms are spread over the hosts";
    const auto refused = std::count_if(players.begin(), players.end(), [](const auto& p) {
        return !p->client.InRoom() && p->recorder.Saw("joinRandomFailed:no match");
    });
    EXPECT_EQ(refused, 3) << "the three too many were told there is no room for them";
    ASSERT_TRUE(ServiceUntil([&] {
        return std::all_of(players.begin(), players.end(), [](const auto& p) {
            return !p->client.InRoom() || p->client.CurrentRoom().players.size() == 16;
        });
    })) << "every player sees a room of sixteen";
}

TEST_F(RelayNodesOverEnet, ANamedJoinAndAFriendsLookupReachAcrossNodes) {
    RelayPlayer& alice = Join(0, "alice");
    RelayPlayer& bob = Join(2, "bob");
    RelayPlayer& carol = Join(1, "carol");
    ASSERT_TRUE(AllReady());
    RoomOptions options = LocationRoom(kMap);
    options.isVisible = false;
    alice.client.CreateRoom("alices-party", options);
    ASSERT_TRUE(ServiceUntil([&] { return alice.client.InRoom(); }));
    bob.client.JoinRoom("alices-party");
    ASSERT_TRUE(ServiceUntil([&] { return bob.client.InRoom() && alice.recorder.Saw("entered:2"); }));
    EXPECT_EQ(bob.client.CurrentRoom().players.size(), 2u);
    bob.client.RaiseEvent(42, Value("hello across nodes"));
    ASSERT_TRUE(ServiceUntil([&] { return !alice.recorder.events.empty(); }));
    EXPECT_EQ(alice.recorder.events[0].content, Value("hello across nodes"));

    carol.client.FindFriends({UserIdForSecret("alice"), UserIdForSecret("bob"), UserIdForSecret("nobody")});
    ASSERT_TRUE(ServiceUntil([&] { return carol.recorder.Saw("friends"); }));
    const auto& friends = carol.recorder.friends;
    ASSERT_EQ(friends.size(), 3u);
    EXPECT_TRUE(friends[0].isOnline);
    EXPECT_EQ(friends[0].roomName, "alices-party");
    EXPECT_TRUE(friends[1].isOnline);
    EXPECT_EQ(friends[1].roomName, "alices-party");
    EXPECT_FALSE(friends[2].isOnline);
    carol.client.JoinRoom("nowhere");
    ASSERT_TRUE(ServiceUntil([&] { return carol.recorder.Saw("joinFailed:room not found"); }));
}

TEST_F(RelayNodesOverEnet, ANodeKilledLeavesTheDirectoryWithinItsTimeToLiveWhileTheOtherRoomsGoOn) {
    for (int i = 0; i < 6; ++i) {
        Join(i % kNodes, "player-" + std::to_string(i));
    }
    ASSERT_TRUE(AllReady());
    // Three rooms of two, one on each node's worker.
    for (int room = 0; room < 3; ++room) {
        RelayPlayer& first = *players[room * 2];
        first.client.CreateRoom("room-of-" + std::to_string(room), LocationRoom(kMap + room));
        ASSERT_TRUE(ServiceUntil([&] { return first.client.InRoom(); }));
        players[room * 2 + 1]->client.JoinRoom("room-of-" + std::to_string(room));
        ASSERT_TRUE(ServiceUntil([&] { return players[room * 2 + 1]->client.InRoom(); }));
    }
    const int doomed = NodeOf("room-of-0");
    ASSERT_GE(doomed, 0);
    nodes[doomed]->Kill();
    const auto killedAt = std::chrono::steady_clock::now();

    auto listsDoomedNode = [&] {
        const std::vector<mp::server::DirectoryHost> hosts = directory->LiveHosts();
        return std::any_of(hosts.begin(), hosts.end(),
                           [&](const auto& h) { return h.id.rfind(kNodeNames[doomed], 0) == 0; });
    };
    ASSERT_TRUE(ServiceUntil([&] { return HostOf("room-of-0").empty() && !listsDoomedNode(); },
                             std::chrono::seconds(5)));
    EXPECT_LT(std::chrono::steady_clock::now() - killedAt, std::chrono::milliseconds(kNodeTtlMs + 500))
        << "the node and its rooms are gone within its time-to-live";
    std::vector<std::string> ids;
    for (int i = 0; i < 6; ++i) {
        ids.push_back(UserIdForSecret("player-" + std::to_string(i)));
    }
    const std::vector<mp::server::Presence> presence = directory->FindPresence(ids);
    for (int room = 1; room < 3; ++room) {
        const std::string name = "room-of-" + std::to_string(room);
        if (NodeOf(name) == doomed) {
            continue;  // placed on the same node
        }
        EXPECT_FALSE(HostOf(name).empty()) << name;
        RelayPlayer& sender = *players[room * 2];
        RelayPlayer& receiver = *players[room * 2 + 1];
        sender.client.RaiseEvent(7, Value(room));
        ASSERT_TRUE(ServiceUntil([&] { return !receiver.recorder.events.empty(); })) << name;
        EXPECT_EQ(receiver.recorder.events.back().content, Value(room));
        EXPECT_TRUE(presence[room * 2].isOnline) << name;
    }
    EXPECT_FALSE(presence[0].isOnline) << "the players of the dead node are offline";
}

// Redis went away for longer than the nodes' time-to-live and came back empty: the room that played on
// was never found again by newcomers, nor its players by their friends. Now every node publishes its
// rooms, places and players again once the directory answers.
TEST_F(RelayNodesOverEnet, AfterARedisOutagePastTheTimeToLiveNewcomersFindTheRoomsThatPlayedOn) {
    RelayPlayer& owner = Join(0, "owner");
    RelayPlayer& guest = Join(2, "guest");
    ASSERT_TRUE(AllReady());
    owner.client.CreateRoom("party", LocationRoom(kMap));
    ASSERT_TRUE(ServiceUntil([&] { return owner.client.InRoom(); }));
    guest.client.JoinRoom("party");
    ASSERT_TRUE(ServiceUntil([&] { return guest.client.InRoom() && owner.recorder.Saw("entered:2"); }));

    redis.Stop();
    owner.client.RaiseEvent(42, Value("still playing"));
    ASSERT_TRUE(ServiceUntil([&] { return !guest.recorder.events.empty(); })) << "the room plays on";
    ServiceFor(std::chrono::milliseconds(kNodeTtlMs + 300));
    ASSERT_TRUE(redis.Start()) << redis.Log();
    auto inParty = [&](const std::vector<mp::server::Presence>& found) {
        return std::all_of(found.begin(), found.end(), [](const auto& p) { return p.roomName == "party"; });
    };
    const std::vector<std::string> ids{UserIdForSecret("owner"), UserIdForSecret("guest")};
    ASSERT_TRUE(
        ServiceUntil([&] { return directory->FindRoom("party") && inParty(directory->FindPresence(ids)); },
                     std::chrono::seconds(5)))
        << "the room and its players are published again";
    EXPECT_EQ(directory->FindRoom("party")->placesTaken, 2);

    // Through another node, whose own link to Redis comes back in its time.
    RelayPlayer& newcomer = Join(1, "newcomer");
    ASSERT_TRUE(AllReady());
    EXPECT_TRUE(ServiceUntil(
        [&] {
            if (newcomer.recorder.Saw("friends") && inParty(PresenceOf(newcomer.recorder.friends))) {
                return true;
            }
            newcomer.recorder.Clear();
            newcomer.client.FindFriends(ids);
            return ServiceUntil([&] { return newcomer.recorder.Saw("friends"); }, std::chrono::seconds(1)) &&
                   inParty(PresenceOf(newcomer.recorder.friends));
        },
        std::chrono::seconds(5)))
        << "a friends' lookup finds them in their room";
    newcomer.client.JoinRoom("party");
    ASSERT_TRUE(ServiceUntil([&] { return newcomer.client.InRoom(); })) << newcomer.recorder.calls.back();
    EXPECT_EQ(newcomer.client.CurrentRoom().players.size(), 3u);
    EXPECT_TRUE(owner.recorder.disconnects.empty() && guest.recorder.disconnects.empty());
}

// Redis stopped and came back within the nodes' time-to-live with what it held: a player who left
// meanwhile kept a place in the directory, so the room's free places stayed wrong until it emptied.
TEST_F(RelayNodesOverLastingRedis, AfterARedisRestartWithinTheTimeToLiveTheRoomsPlacesAreTrueAgain) {
    RelayPlayer& owner = Join(0, "owner");
    RelayPlayer& guest = Join(2, "guest");
    RelayPlayer& leaver = Join(1, "leaver");
    ASSERT_TRUE(AllReady());
    owner.client.CreateRoom("party", LocationRoom(kMap));
    ASSERT_TRUE(ServiceUntil([&] { return owner.client.InRoom(); }));
    guest.client.JoinRoom("party");
    leaver.client.JoinRoom("party");
    ASSERT_TRUE(ServiceUntil([&] { return guest.client.InRoom() && leaver.client.InRoom(); }));
    ASSERT_EQ(directory->FindRoom("party")->placesTaken, 3);

    redis.Stop();
    leaver.client.LeaveRoom();
    ASSERT_TRUE(ServiceUntil([&] { return leaver.recorder.Saw("left"); }));
    ASSERT_TRUE(redis.Start()) << redis.Log();
    EXPECT_TRUE(ServiceUntil(
        [&] {
            const std::optional<mp::server::DirectoryRoom> party = directory->FindRoom("party");
            return party && party->placesTaken == 2;
        },
        std::chrono::seconds(5)))
        << "the owner's and the guest's places, not the leaver's";
    EXPECT_TRUE(owner.recorder.disconnects.empty() && guest.recorder.disconnects.empty());
}
