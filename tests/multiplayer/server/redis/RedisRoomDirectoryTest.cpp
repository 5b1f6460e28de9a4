// The room directory in a real redis-server of the test's own: the same answers as the in-process
// one, atomic across nodes, and entries that go with their host.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "multiplayer/server/redis/RedisRoomDirectory.h"
#include "tests/multiplayer/server/RestoreRaceContract.h"
#include "tests/support/RedisServerProcess.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::server;

namespace {

// A minute, so hosts registered once in SetUp outlive the test; tests about expiry use a short
// time of their own.
constexpr int64_t kTtl = 60000;

RedisEndpoint Loopback(uint16_t port) {
    RedisEndpoint endpoint;
    endpoint.port = port;
    return endpoint;
}

// Each test gets its own server, one directory link and two registered hosts, w1 and w2, to claim
// rooms for. The tests act for either host through whichever link they like, because calls name
// the host they speak for.
struct RedisRoomDirectoryTest : ::testing::Test {
    void SetUp() override {
        // If the server does not start, this leaves SetUp and GoogleTest skips the test body, so
        // the directory pointer is not used while null.
        ASSERT_TRUE(redis.Start()) << redis.Log();
        directory = Directory();
        // The fields are id, public address, reported load and whether the host takes rooms. A
        // fifth, the most rooms it can take, is left out here.
        directory->Heartbeat({"w1", "127.0.0.1:6001", 0, true}, kTtl);
        directory->Heartbeat({"w2", "127.0.0.1:6002", 0, true}, kTtl);
    }
    // Another node's own link to the same Redis.
    std::unique_ptr<RedisRoomDirectory> Directory() {
        return std::make_unique<RedisRoomDirectory>(Loopback(redis.Port()), LogSink{});
    }
    // A failed assertion in here leaves this helper but not the calling test, which goes on with
    // the failure recorded.
    void Room(const std::string& name, const std::string& host, int32_t map, uint8_t max = 16) {
        // A new room counts one place as taken, its creator's, so a maximum of 3 leaves two to
        // reserve. The last field, the serial, is passed as 0 because the directory hands out its
        // own.
        ASSERT_TRUE(directory->ClaimRoom({name, host, {{"map", Value(map)}}, true, true, max, 1, 0}));
    }

    testsupport::RedisServerProcess redis;
    std::unique_ptr<RedisRoomDirectory> directory;
};

}  // namespace

TEST_F(RedisRoomDirectoryTest, RandomReservationsFillTheOldestRoomFirstAndNeverOverfill) {
    Room("a", "w1", 1, 3);
    Room("b", "w2", 1, 3);
    // Has free places throughout but another map, so it must not be chosen even when the two
    // matching rooms are full.
    Room("other", "w1", 2, 3);
    std::vector<std::string> got;
    for (int i = 0; i < 5; ++i) {
        Reservation r = directory->ReserveRandom({{"map", Value(1)}}, 0);
        got.push_back(r.code == RoomErrorCode::Ok ? r.room.name : "none");
    }
    // Each matching room has 3 - 1 = 2 free places, hence two answers from the older, two from the
    // newer and then none.
    EXPECT_EQ(got, (std::vector<std::string>{"a", "a", "b", "b", "none"}));
    // Brings the older room from 3 down to 2, so the next search returns to it and reports 3
    // again. That search also asks for a maximum of exactly 3.
    directory->ReleasePlace("a");
    Reservation again = directory->ReserveRandom({{"map", Value(1)}}, 3);
    EXPECT_EQ(again.room.name, "a");
    EXPECT_EQ(again.room.hostId, "w1");
    EXPECT_EQ(again.room.placesTaken, 3);
    EXPECT_EQ(again.room.lobbyProperties, (Properties{{"map", Value(1)}}));
}

TEST_F(RedisRoomDirectoryTest, RandomReservationsMatchLobbyPropertiesTypeMaximumAndOpenness) {
    struct Case {
        const char* name;
        Properties expected;
        // 0 accepts any maximum; another value has to equal the room's 16.
        uint8_t expectedMax;
        bool isOpen;
        bool isVisible;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"same map", {{"map", Value(2)}}, 16, true, true, true},
        {"any maximum", {{"map", Value(2)}}, 0, true, true, true},
        {"nothing expected", {}, 0, true, true, true},
        {"other map", {{"map", Value(3)}}, 16, true, true, false},
        {"same number as a long", {{"map", Value(int64_t{2})}}, 16, true, true, false},
        {"same number as a text", {{"map", Value("2")}}, 16, true, true, false},
        {"other maximum", {{"map", Value(2)}}, 8, true, true, false},
        {"a key the lobby does not see", {{"secret", Value(1)}}, 16, true, true, false},
        {"closed room", {{"map", Value(2)}}, 16, false, true, false},
        {"invisible room", {{"map", Value(2)}}, 16, true, false, false},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "room-" + std::to_string(++serial);
        // The map is stored as a plain integer, which is why the rows asking for a 64-bit 2 or the
        // text "2" must miss.
        ASSERT_TRUE(directory->ClaimRoom({name, "w1", {{"map", Value(2)}}, c.isOpen, c.isVisible, 16, 1, 0}));
        Reservation r = directory->ReserveRandom(c.expected, c.expectedMax);
        EXPECT_EQ(r.code, c.matches ? RoomErrorCode::Ok : RoomErrorCode::NoMatch);
        // A refusal carries an empty room, so no caller can mistake a leftover name for a place.
        EXPECT_EQ(r.room.name, c.matches ? name : "");
        // Leaves the next row alone with its own room; an open room kept from an earlier row would
        // answer for the closed or invisible one.
        directory->RemoveRoom(name);
    }
}

TEST_F(RedisRoomDirectoryTest, NamedReservationsTellWhyTheyFail) {
    // With a maximum of 1 the creator alone fills the room.
    Room("full", "w1", 1, 1);
    // The first flag is open and the second visible: this room is closed but visible, the next one
    // open but invisible.
    ASSERT_TRUE(directory->ClaimRoom({"closed", "w2", {}, false, true, 4, 1, 0}));
    ASSERT_TRUE(directory->ClaimRoom({"hidden", "w2", {}, true, false, 4, 1, 0}));
    EXPECT_EQ(directory->ReserveNamed("nowhere").code, RoomErrorCode::NotFound);
    EXPECT_EQ(directory->ReserveNamed("full").code, RoomErrorCode::Full);
    EXPECT_EQ(directory->ReserveNamed("closed").code, RoomErrorCode::Closed);
    Reservation hidden = directory->ReserveNamed("hidden");
    EXPECT_EQ(hidden.code, RoomErrorCode::Ok) << "an invisible room is joined by its name";
    EXPECT_EQ(hidden.room.hostId, "w2");
    // The creator's place plus the one just reserved; the answer shows the room after the
    // reservation.
    EXPECT_EQ(hidden.room.placesTaken, 2);
    EXPECT_FALSE(directory->ClaimRoom({"hidden", "w1", {}, true, true, 4, 1, 0})) << "a name is claimed once";
}

TEST_F(RedisRoomDirectoryTest, UpdatesComeOnlyFromTheRoomsHostAndKeepItsPlacesAndSerial) {
    // Claimed just to have an older room whose serial can be compared.
    Room("first", "w1", 1, 4);
    Room("r", "w1", 1, 4);
    const DirectoryRoom before = *directory->FindRoom("r");
    EXPECT_GT(before.serial, directory->FindRoom("first")->serial) << "serials give the creation order";
    // Sent in the name of w2 for a room of w1. It differs in properties, flags and maximum, and
    // none of it may be applied.
    directory->UpdateRoom({"r", "w2", {{"map", Value(9)}}, false, false, 8, 0, 0});
    EXPECT_EQ(directory->FindRoom("r")->lobbyProperties, before.lobbyProperties) << "another host's update";
    // From the right host, but with 0 for both places and serial. Those two are the directory's to
    // keep, so the room must still show 1 place and its old serial; the other fields are taken
    // over.
    directory->UpdateRoom({"r", "w1", {{"map", Value(9)}, {"mode", Value("race")}}, true, false, 8, 0, 0});
    const DirectoryRoom after = *directory->FindRoom("r");
    EXPECT_EQ(after.lobbyProperties, (Properties{{"map", Value(9)}, {"mode", Value("race")}}));
    EXPECT_FALSE(after.isVisible);
    EXPECT_EQ(after.maxPlayers, 8);
    EXPECT_EQ(after.placesTaken, 1);
    EXPECT_EQ(after.serial, before.serial);
    // The new properties replace the old set and are not merged into it, so leaving out the map
    // must also stop searches for it from finding the room.
    directory->UpdateRoom({"r", "w1", {{"mode", Value("race")}}, true, true, 8, 0, 0});
    EXPECT_EQ(directory->ReserveRandom({{"map", Value(9)}}, 0).code, RoomErrorCode::NoMatch)
        << "a lobby property taken away is not matched any more";
    EXPECT_EQ(directory->ReserveRandom({{"mode", Value("race")}}, 8).room.name, "r");
}

// Nodes reserving at once as fast as they can, each on its own link: every room ends at its maximum.
TEST_F(RedisRoomDirectoryTest, ConcurrentReserversOnSeveralNodesNeverOverfillARoom) {
    // Each room has 16 - 1 = 15 places left, 45 in all, and three nodes ask 20 times each. The 60
    // requests are enough to fill every room, and at least 15 of them must be refused.
    for (const char* name : {"r1", "r2", "r3"}) {
        Room(name, "w1", 5);
    }
    constexpr int kNodes = 3;
    // Each thread writes to its own map, so no lock is needed; the totals are read after all
    // threads have joined.
    std::map<std::string, int> placesByRoom[kNodes];
    auto reserve = [&](int node) {
        // Opened in the thread itself, so the reservations compete inside Redis and not for one
        // shared link.
        auto own = Directory();
        for (int i = 0; i < 20; ++i) {
            Reservation r = own->ReserveRandom({{"map", Value(5)}}, 16);
            if (r.code == RoomErrorCode::Ok) {
                ++placesByRoom[node][r.room.name];
                // Checks the count at each single reservation as well, which would show a room
                // that was overfilled for a moment.
                EXPECT_LE(r.room.placesTaken, 16);
            }
        }
    };
    std::vector<std::thread> nodes;
    for (int node = 0; node < kNodes; ++node) {
        nodes.emplace_back(reserve, node);
    }
    for (std::thread& node : nodes) {
        node.join();
    }
    for (const char* name : {"r1", "r2", "r3"}) {
        int reserved = 0;
        for (const auto& counts : placesByRoom) {
            // The maps are const here, so the index operator is not available, and at() would
            // throw for a room this node got no place in.
            reserved += counts.count(name) != 0 ? counts.at(name) : 0;
        }
        EXPECT_EQ(reserved, 15) << name << ": one place was the creator's";
        EXPECT_EQ(directory->FindRoom(name)->placesTaken, 16) << name;
    }
}

// The entries of a host whose heartbeat stopped go from every answer within its time-to-live, and
// from Redis itself; a living host keeps its own.
TEST_F(RedisRoomDirectoryTest, RoomsOfAHostWhoseHeartbeatStoppedAreGoneAndTheirNamesFree) {
    // The loop below lasts at least 400 ms, twice this time, and renews one host every 100 ms.
    constexpr int64_t kShortTtl = 200;
    directory->Heartbeat({"dying", "127.0.0.1:6003", 0, true}, kShortTtl);
    directory->Heartbeat({"living", "127.0.0.1:6004", 0, true}, kShortTtl);
    Room("a", "dying", 1);
    Room("b", "living", 1);
    directory->SetPresence("u1", "dying", "a");
    directory->SetPresence("u2", "living", "b");
    // For the room of the host that is about to vanish. The ticket outlives its 30 ms unredeemed
    // and is tried again once the name has a new room.
    directory->IssueTicket("late.secret", {"u3", "dying", "a"}, 30);
    for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        directory->Heartbeat({"living", "127.0.0.1:6004", 0, true}, kShortTtl);
    }
    EXPECT_FALSE(directory->FindRoom("a"));
    EXPECT_TRUE(directory->FindRoom("b"));
    // The vanished room was claimed first and has the same map, so it would win this search if it
    // were still listed.
    EXPECT_EQ(directory->ReserveRandom({{"map", Value(1)}}, 0).room.name, "b");
    const std::vector<Presence> found = directory->FindPresence({"u1", "u2"});
    EXPECT_FALSE(found[0].isOnline);
    EXPECT_TRUE(found[1].isOnline);
    const std::vector<DirectoryHost> hosts = directory->LiveHosts();
    // Looks for the one id instead of counting the list, because w1 and w2 from SetUp are still
    // alive in it.
    EXPECT_EQ(std::count_if(hosts.begin(), hosts.end(), [](const auto& h) { return h.id == "dying"; }), 0);
    EXPECT_FALSE(directory->FindHost("dying"));
    EXPECT_EQ(directory->FindHost("living")->publicAddress, "127.0.0.1:6004");
    // A plain link that bypasses the directory, which might merely hide dead entries. EXISTS
    // answers with how many of the given keys exist, so 0 means all three are gone.
    RedisConnection raw(Loopback(redis.Port()), {});
    EXPECT_EQ(raw.Command({"EXISTS", "relay:room:a", "relay:user:u1", "relay:host:dying"})->integer, 0)
        << "the keys themselves expired";
    EXPECT_TRUE(directory->ClaimRoom({"a", "living", {}, true, true, 4, 1, 0}));
    EXPECT_EQ(directory->FindRoom("a")->hostId, "living");
    // Redeemed after the name has been claimed by another host. It must fail and leave the new
    // room's count at 1, its creator's place.
    EXPECT_FALSE(directory->RedeemTicket("late.secret"));
    EXPECT_EQ(directory->FindRoom("a")->placesTaken, 1)
        << "a dead room's ticket takes no place of the new one";
}

TEST_F(RedisRoomDirectoryTest, TheLeastLoadedHostHasTheFewestRoomsAndAcceptsThem) {
    // Has no rooms, reports no load and sorts before w1, so it would win every comparison if it
    // were not marked as taking no rooms.
    directory->Heartbeat({"front", "127.0.0.1:6000", 0, false}, kTtl);
    EXPECT_EQ(directory->LeastLoadedHost()->id, "w1") << "ties go to the lowest id";
    // Now w1 has one room and w2 none; the number of rooms decides before load and id are looked
    // at.
    Room("a", "w1", 1);
    EXPECT_EQ(directory->LeastLoadedHost()->id, "w2");
    Room("b", "w2", 1);
    // One room each, so the load of 9 against 0 decides for w2, although the lower id would favour
    // w1.
    directory->Heartbeat({"w1", "127.0.0.1:6001", 9, true}, kTtl);
    EXPECT_EQ(directory->LeastLoadedHost()->id, "w2") << "equal rooms: the lower reported load";
    // The fifth field caps w2 at one room, which it already has, so it drops out despite its lower
    // load.
    directory->Heartbeat({"w2", "127.0.0.1:6002", 0, true, 1}, kTtl);
    EXPECT_EQ(directory->LeastLoadedHost()->id, "w1") << "w2 holds as many rooms as it can take";
    // The claim checks the limit again by itself. Choosing a host and claiming a room are separate
    // calls, and another node can fill the host between them.
    EXPECT_FALSE(directory->ClaimRoom({"c", "w2", {}, true, true, 16, 1, 0}))
        << "a placement that came second";
    // Without the fifth field the limit no longer holds w2 back, so the empty answer below is owed
    // to the removals and not to a full host.
    directory->Heartbeat({"w2", "127.0.0.1:6002", 0, true}, kTtl);
    // Removing a host takes its rooms along, as the lookup below shows.
    directory->RemoveHost("w1");
    directory->RemoveHost("w2");
    EXPECT_FALSE(directory->LeastLoadedHost()) << "a front takes no rooms";
    EXPECT_FALSE(directory->FindRoom("a"));
    EXPECT_EQ(directory->LiveHosts().size(), 1u);
}

TEST_F(RedisRoomDirectoryTest, ATicketIsRedeemedOnceOnAnyNodeWithItsSecretAndAnUnusedOneGivesItsPlaceBack) {
    auto otherNode = Directory();
    Room("a", "w1", 1, 2);
    // Fills the room: the creator's place and this one make 2 of 2. The ticket issued next stands
    // for the reserved place.
    ASSERT_EQ(directory->ReserveNamed("a").code, RoomErrorCode::Ok);
    directory->IssueTicket("id1.secret1", {"u1", "w1", "a"}, 10000);
    // Near misses: a letter in the wrong case, a secret cut short, no secret at all, and the right
    // secret under another id. None may use the ticket up.
    EXPECT_FALSE(otherNode->RedeemTicket("id1.secreT1"));
    EXPECT_FALSE(otherNode->RedeemTicket("id1.secret"));
    EXPECT_FALSE(otherNode->RedeemTicket("id1"));
    EXPECT_FALSE(otherNode->RedeemTicket("other.secret1"));
    auto grant = otherNode->RedeemTicket("id1.secret1");
    ASSERT_TRUE(grant) << "a wrong secret leaves the ticket to its holder";
    EXPECT_EQ(grant->userId, "u1");
    EXPECT_EQ(grant->hostId, "w1");
    EXPECT_EQ(grant->roomName, "a");
    EXPECT_FALSE(directory->RedeemTicket("id1.secret1")) << "once only";

    // Redeeming keeps the reserved place for the player, so the room is still full afterwards.
    EXPECT_EQ(directory->ReserveNamed("a").code, RoomErrorCode::Full);
    // Down to 1 and up to 2 again, so that the place now belongs to the next ticket, which lives
    // 30 ms.
    directory->ReleasePlace("a");
    ASSERT_EQ(directory->ReserveNamed("a").code, RoomErrorCode::Ok);
    directory->IssueTicket("id2.secret2", {"u2", "w1", "a"}, 30);
    ASSERT_EQ(directory->ReserveNamed("a").code, RoomErrorCode::Full);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // The ticket has expired by now, but a sweep for another host has to pass over it.
    directory->ReleaseExpiredTickets("w2");
    EXPECT_EQ(directory->FindRoom("a")->placesTaken, 2) << "only the host of the room sweeps its tickets";
    // Sent over the other node's link: the host id passed decides which tickets are swept, not the
    // link it comes from.
    otherNode->ReleaseExpiredTickets("w1");
    EXPECT_EQ(directory->FindRoom("a")->placesTaken, 1);
    EXPECT_FALSE(directory->RedeemTicket("id2.secret2"));
    // Again 2 of 2 places, but this time nobody sweeps. The late redemption itself has to refuse
    // the ticket and bring the count back to 1.
    directory->IssueTicket("id3.secret3", {"u3", "w1", "a"}, 30);
    directory->ReserveNamed("a");
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_FALSE(directory->RedeemTicket("id3.secret3")) << "too late";
    EXPECT_EQ(directory->FindRoom("a")->placesTaken, 1) << "and its place is given back";
}

// The room a ticket was for emptied and its host made a new room of that name: the late ticket's place
// must not come off the new room.
TEST_F(RedisRoomDirectoryTest, AnExpiredTicketGivesItsPlaceBackOnlyToTheRoomItWasFor) {
    // An expired ticket gives its place back in two ways, on a late redemption and in the host's
    // sweep, and both must tell the old room from the new.
    for (const bool redeemedLate : {false, true}) {
        SCOPED_TRACE(redeemedLate ? "redeemed too late" : "swept by the host");
        Room("a", "w1", 1);
        ASSERT_EQ(directory->ReserveNamed("a").code, RoomErrorCode::Ok);
        directory->IssueTicket("late.secret", {"u1", "w1", "a"}, 30);
        directory->RemoveRoom("a");
        // Same name and same host as the room just removed, so neither is enough to tell which
        // room the ticket was for.
        Room("a", "w1", 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        if (redeemedLate) {
            EXPECT_FALSE(directory->RedeemTicket("late.secret"));
        } else {
            directory->ReleaseExpiredTickets("w1");
        }
        ASSERT_TRUE(directory->FindRoom("a"));
        // The one place is the new creator's; giving the old ticket's place back here would leave
        // 0.
        EXPECT_EQ(directory->FindRoom("a")->placesTaken, 1);
        // Frees the name, because the next round claims it again and a claim on a taken name
        // fails.
        directory->RemoveRoom("a");
    }
}

TEST_F(RedisRoomDirectoryTest, PresenceIsKeptByTheHostThatSetItLastAndSeenFromEveryNode) {
    auto otherNode = Directory();
    directory->SetPresence("u1", "w1", "");
    // The later call wins: the user now belongs to w2 and is in a room.
    otherNode->SetPresence("u1", "w2", "a");
    // A late sign-off from the former host; it must not take the user offline.
    directory->ClearPresence("u1", "w1");
    // The result has one entry for each id in the order asked, with an unknown user shown as
    // offline.
    std::vector<Presence> found = directory->FindPresence({"u1", "nobody"});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].userId, "u1");
    EXPECT_TRUE(found[0].isOnline);
    EXPECT_EQ(found[0].roomName, "a");
    EXPECT_FALSE(found[1].isOnline);
    otherNode->ClearPresence("u1", "w2");
    EXPECT_FALSE(directory->FindPresence({"u1"})[0].isOnline);
}

// A host whose entries were lost heard nothing of it, so it never published its rooms again; after a
// restart of Redis every host learns it from its next heartbeat.
TEST_F(RedisRoomDirectoryTest, AHeartbeatTellsAHostTheDirectoryHadForgottenIt) {
    Room("a", "w1", 1);
    // SetUp already registered w1, so this heartbeat renews it; Registered would tell the host to
    // publish its rooms again.
    EXPECT_EQ(directory->Heartbeat({"w1", "127.0.0.1:6001", 0, true}, kTtl), HostRenewal::Renewed);
    directory->RemoveHost("w1");
    EXPECT_EQ(directory->Heartbeat({"w1", "127.0.0.1:6001", 0, true}, kTtl), HostRenewal::Registered);
    EXPECT_FALSE(directory->FindRoom("a"));
    redis.Stop();
    // A third answer for no contact at all, so a host does not take an outage for having been
    // forgotten.
    EXPECT_EQ(directory->Heartbeat({"w1", "127.0.0.1:6001", 0, true}, kTtl), HostRenewal::Unreached);
    ASSERT_TRUE(redis.Start()) << redis.Log();
    HostRenewal renewal = HostRenewal::Unreached;
    // Polls for about two seconds at most, because the server needs time to come up and the link
    // may hold back its next attempt. It stops at the first answer, the one that must say
    // Registered.
    for (int i = 0; i < 100 && renewal == HostRenewal::Unreached; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        renewal = directory->Heartbeat({"w1", "127.0.0.1:6001", 0, true}, kTtl);
    }
    EXPECT_EQ(renewal, HostRenewal::Registered) << "a restarted Redis holds nothing of it";
    // A live host without rooms is listed with 0. w2 is missing because it has sent no heartbeat
    // since the restart.
    EXPECT_EQ(directory->RoomsPerHost(), (std::map<std::string, size_t>{{"w1", 0}}));
    Room("b", "w1", 1);
    EXPECT_EQ(directory->RoomsPerHost(), (std::map<std::string, size_t>{{"w1", 1}}));
}

TEST_F(RedisRoomDirectoryTest, ALoginOnAnotherNodeDisplacesTheUserOnceFromTheHostItIsOn) {
    auto otherNode = Directory();
    directory->SetPresence("u1", "w1", "a");
    // The second argument is the host of the new login. It equals the host the user is already on,
    // so no notice is left.
    otherNode->DisplaceUser("u1", "w1");
    // A user who is not online has no host to be told, so this leaves nothing behind either.
    otherNode->DisplaceUser("nobody", "w2");
    EXPECT_TRUE(directory->TakeDisplacedUsers("w1").empty()) << "a login on its own host is its own affair";
    // The notice goes to w1, where the user still is, and not to w2, which the last check
    // confirms.
    otherNode->DisplaceUser("u1", "w2");
    // Taking the list also empties it, so a host acts on each displacement once.
    EXPECT_EQ(directory->TakeDisplacedUsers("w1"), (std::vector<std::string>{"u1"}));
    EXPECT_TRUE(directory->TakeDisplacedUsers("w1").empty()) << "told once";
    EXPECT_TRUE(directory->TakeDisplacedUsers("w2").empty());
}

// A Redis that hangs (stopped, or its machine unreachable) cost each relay thread a command's time-out
// once a second, all through the outage; now only the first call waits, the rest fail at once, and
// Redis is used again soon after it answers.
TEST_F(RedisRoomDirectoryTest, DuringAnOutageOnlyTheFirstCallWaitsAndRedisIsUsedAgainWhenBack) {
    RedisEndpoint endpoint = Loopback(redis.Port());
    // Five retry intervals fit into the one second of the loop. If each retry waited out its 100
    // ms, several calls would count as slow.
    endpoint.commandTimeoutMs = 100;
    endpoint.retryIntervalMs = 200;
    RedisRoomDirectory hung(endpoint, LogSink{});
    // Opens the link while Redis still answers, so the pause hits a connection already in use.
    ASSERT_EQ(hung.Heartbeat({"w1", "127.0.0.1:6001", 0, true}, kTtl), HostRenewal::Renewed);
    // Unlike Stop, this leaves a server that does not answer instead of one that is gone, so the
    // time-out is what ends the call.
    redis.Pause();
    int slowCalls = 0;
    int unreached = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    while (std::chrono::steady_clock::now() < until) {
        const auto start = std::chrono::steady_clock::now();
        const Reservation reservation = hung.ReserveRandom({}, 0);
        // 50 ms lies between a call that fails at once and one that waits out the 100 ms time-out.
        slowCalls += std::chrono::steady_clock::now() - start > std::chrono::milliseconds(50) ? 1 : 0;
        // Both signs must agree: the code in the reservation and the flag kept for calls whose
        // result has no such code.
        unreached +=
            reservation.code == RoomErrorCode::DirectoryUnreachable && !hung.LastCallReached() ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    redis.Resume();
    EXPECT_EQ(slowCalls, 1) << "the call that found the outage; a second retry would wait again";
    EXPECT_GT(unreached, 10) << "each told the directory was unreachable";
    HostRenewal renewal = HostRenewal::Unreached;
    // Gives the link up to about two seconds to find Redis again, since it may still be holding
    // back its next attempt.
    for (int i = 0; i < 100 && renewal == HostRenewal::Unreached; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        renewal = hung.Heartbeat({"w1", "127.0.0.1:6001", 0, true}, kTtl);
    }
    // Renewed and not Registered: a paused Redis kept its data, so the host has nothing to publish
    // again.
    EXPECT_EQ(renewal, HostRenewal::Renewed);
    EXPECT_TRUE(hung.LastCallReached());
}

// Without Redis every answer is a refusal, given at once, and the link comes back with Redis.
TEST_F(RedisRoomDirectoryTest, WithoutRedisNothingIsToldItSucceeded) {
    // The room and the presence exist before the stop, so the refusals below cannot be mistaken
    // for a room or user that was never there.
    Room("a", "w1", 1);
    directory->SetPresence("u1", "w1", "a");
    redis.Stop();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(directory->ReserveRandom({}, 0).code, RoomErrorCode::DirectoryUnreachable);
    EXPECT_EQ(directory->ReserveNamed("a").code, RoomErrorCode::DirectoryUnreachable);
    EXPECT_FALSE(directory->ClaimRoom({"b", "w1", {}, true, true, 4, 1, 0}));
    // Has to be read straight after the claim, as it speaks of the latest call. The claim's plain
    // false could also mean a taken name or a full host.
    EXPECT_FALSE(directory->LastCallReached()) << "so the no is told as the directory unreachable";
    // The lookup still returns an entry for the user, shown as offline although the user was
    // online before the stop.
    EXPECT_FALSE(directory->FindPresence({"u1"})[0].isOnline);
    EXPECT_FALSE(directory->RedeemTicket("id.secret"));
    // A bound for all six calls together, so they cannot each wait for a long time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// A missing Redis costs one bounded attempt per retry interval, says so, and is found again after.
TEST(RedisConnection, AMissingServerFailsFastWithAClearErrorAndIsFoundAgainLater) {
    testsupport::RedisServerProcess redis;
    ASSERT_TRUE(redis.Start()) << redis.Log();
    // Stands in for the connection's clock; the test steps over the retry interval by adding to it
    // instead of sleeping.
    int64_t nowMs = 0;
    std::vector<std::string> lines;
    RedisEndpoint endpoint;
    endpoint.port = redis.Port();
    endpoint.connectTimeoutMs = 200;
    endpoint.commandTimeoutMs = 200;
    endpoint.retryIntervalMs = 1000;
    // Both lambdas hold references to the locals above, so these must be declared first and
    // thereby outlive the connection.
    RedisConnection connection(
        endpoint, [&](LogLevel, std::string_view line) { lines.emplace_back(line); }, [&] { return nowMs; });
    ASSERT_EQ(connection.Command({"PING"})->text, "PONG");
    redis.Stop();
    // The one real attempt of this outage; it records the error with the address and starts the
    // retry interval.
    EXPECT_FALSE(connection.Command({"PING"}));
    EXPECT_NE(connection.LastError().find("127.0.0.1:" + std::to_string(redis.Port())), std::string::npos)
        << connection.LastError();
    // The connection's clock does not move during this loop, so all hundred calls must be turned
    // away without touching the network.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(connection.Command({"PING"}));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200))
        << "within the retry interval no attempt is made";
    ASSERT_TRUE(redis.Start()) << redis.Log();
    // Reaches the end of the interval exactly; the next command may then try again.
    nowMs += 1000;
    ASSERT_TRUE(connection.Command({"PING"})) << connection.LastError();
    const auto lost = std::count_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.starts_with("No link to Redis"); });
    EXPECT_EQ(lost, 1) << "one line per outage";
    // The recovery is logged too, and after the loss, so the last line tells the present state.
    EXPECT_EQ(lines.back(), "Connected again to Redis at 127.0.0.1:" + std::to_string(redis.Port()));
}

TEST(RedisConnection, AWrongPasswordIsToldWithoutTheFailingPassword) {
    testsupport::RedisServerProcess redis;
    ASSERT_TRUE(redis.Start("right-password")) << redis.Log();
    std::vector<std::string> lines;
    // Shared by both connections below, so the lines of the refused and of the accepted one are
    // checked together.
    auto sink = [&](LogLevel, std::string_view line) { lines.emplace_back(line); };
    RedisEndpoint endpoint;
    endpoint.port = redis.Port();
    endpoint.password = "wrong-password";
    RedisConnection wrong(endpoint, sink);
    EXPECT_FALSE(wrong.Command({"PING"}));
    EXPECT_NE(wrong.LastError().find("password was refused"), std::string::npos) << wrong.LastError();
    // Same server with the other password, to show that the link itself works and the password
    // alone was refused.
    endpoint.password = "right-password";
    RedisConnection right(endpoint, sink);
    EXPECT_EQ(right.Command({"PING"})->text, "PONG");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("password-"), std::string::npos) << line;
    }
}

// After an outage a host puts its rooms back as it holds them: the places it holds plus those of the
// tickets still out to the room (a joiner on its way), whatever the directory had counted meanwhile.
TEST_F(RedisRoomDirectoryTest, ARestoredRoomHasTheHostsPlacesAndTheTicketsStillOutAndOnlyItsHostRestoresIt) {
    Room("a", "w1", 1, 8);
    // Four reservations on top of the creator's place make 5, but just one of them gets a ticket.
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(directory->ReserveNamed("a").code, RoomErrorCode::Ok);
    }
    directory->IssueTicket("on-its-way.secret", {"u1", "w1", "a"}, 30000);
    ASSERT_EQ(directory->FindRoom("a")->placesTaken, 5);
    // What the host itself holds: 2 players, another map and the room closed. The serial of 0 is a
    // filler.
    const DirectoryRoom held{"a", "w1", {{"map", Value(2)}}, false, true, 8, 2, 0};
    EXPECT_TRUE(directory->RestoreRoom(held));
    std::optional<DirectoryRoom> restored = directory->FindRoom("a");
    ASSERT_TRUE(restored);
    // The host's 2 places plus 1 ticket still out. The other three reservations behind the earlier
    // 5 have neither a player nor a ticket and are dropped.
    EXPECT_EQ(restored->placesTaken, 3);
    EXPECT_FALSE(restored->isOpen);
    EXPECT_EQ(restored->lobbyProperties, (Properties{{"map", Value(2)}}));
    EXPECT_EQ(directory->ReserveRandom({{"map", Value(2)}}, 0).code, RoomErrorCode::NoMatch) << "closed now";

    // A restore does not take a room over from the host that has it, so the owner must still be w1
    // afterwards.
    EXPECT_FALSE(directory->RestoreRoom({"a", "w2", {}, true, true, 8, 1, 0})) << "another host's room";
    EXPECT_EQ(directory->FindRoom("a")->hostId, "w1");
    // There is no such room, so the restore creates it with the places the host reports; no ticket
    // is out to add to them.
    EXPECT_TRUE(directory->RestoreRoom({"gone", "w2", {}, true, true, 8, 2, 0}));
    EXPECT_EQ(directory->FindRoom("gone")->placesTaken, 2) << "a room the directory lost is claimed again";
}

TEST_F(RedisRoomDirectoryTest, ARestoreKeepsAPlaceAnotherFrontReservedAndTicketsAfterIt) {
    // The check lives in a shared helper. A fatal failure there would merely return from the
    // helper, and this macro makes it end the test as well.
    ASSERT_NO_FATAL_FAILURE(test::ExpectARestoreKeepsThePlacesReservedMeanwhile(*directory));
}
