// The directory's operations against a real redis-server of the test's own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "multiplayer/server/redis/RedisDirectoryStore.h"
#include "tests/support/RedisServerProcess.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::server;

namespace {

// Long enough that a hold does not run out in the middle of a test; the expiry test passes its own
// 50 ms instead.
constexpr int64_t kHoldMs = 10000;

// One node's link and store on the fixture's Redis.
struct TestNode {
    // The default time-to-live of a minute lets tests that send no heartbeat keep their rooms and
    // presence until they end.
    TestNode(uint16_t port, const std::string& name, int64_t ttlMs = 60000)
        : connection(Endpoint(port), {}), store(connection, name, ttlMs, {}) {}
    static RedisEndpoint Endpoint(uint16_t port) {
        RedisEndpoint endpoint;
        endpoint.port = port;
        return endpoint;
    }
    // Must stay declared before the store: members are built in declaration order, and the store
    // is constructed from this connection.
    RedisConnection connection;
    RedisDirectoryStore store;
};

// GoogleTest builds a new fixture object for each test, so each test starts its own server and
// meets no rooms or tickets of another.
class RedisDirectoryStoreTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a server
    // that did not start.
    void SetUp() override { ASSERT_TRUE(redis.Start()) << redis.Log(); }

    // Each call opens a link of its own, so two nodes in one test can learn of each other through
    // Redis alone.
    std::unique_ptr<TestNode> Node(const std::string& name, int64_t ttlMs = 60000) {
        return std::make_unique<TestNode>(redis.Port(), name, ttlMs);
    }
    // Makes an open, visible room. No node name is passed, yet a later hold reports the name of
    // the node whose store created the room.
    static DirectoryRoom Location(const std::string& name, int map, uint8_t max = 16) {
        return DirectoryRoom{name, "", "127.0.0.1:7000", max, true, true, {{"map", Value(map)}}};
    }

    testsupport::RedisServerProcess redis;
};

}  // namespace

// Two nodes reserving at once as fast as they can: every room ends with exactly its maximum.
TEST_F(RedisDirectoryStoreTest, TwoConcurrentReserversNeverOverfillARoom) {
    // Three rooms of 16 give 48 places, and the two sides ask 2 x 40 = 80 times, so the demand is
    // enough to fill every room.
    auto host = Node("host");
    for (const char* name : {"r1", "r2", "r3"}) {
        ASSERT_EQ(host->store.CreateRoom(Location(name, 5), "", 0), RoomErrorCode::Ok);
    }
    // One map for each side, so the threads never write to the same one and need no lock; they are
    // read after both joins.
    std::map<std::string, int> placesByRoom[2];
    std::atomic<int> unanswered{0};
    auto reserve = [&](int side) {
        // Built inside the thread, so each side races over its own connection instead of taking
        // turns on a shared one.
        auto node = Node("front-" + std::to_string(side));
        for (int i = 0; i < 40; ++i) {
            // The user id differs for each side and attempt, such as user-0-7, because a user who
            // asks twice keeps a single hold and would be counted twice here.
            auto held = node->store.HoldRandom(
                {{"map", Value(5)}}, 16, "user-" + std::to_string(side) + "-" + std::to_string(i), kHoldMs);
            // No answer is counted apart from a refusal. Refusals are expected once the rooms are
            // full, but a lost answer could hide a place that was taken, and the totals would
            // prove nothing.
            if (!held) {
                ++unanswered;
            } else if (held->code == RoomErrorCode::Ok) {
                ++placesByRoom[side][held->room];
            }
        }
    };
    std::thread first(reserve, 0);
    std::thread second(reserve, 1);
    first.join();
    second.join();
    EXPECT_EQ(unanswered.load(), 0);
    for (const char* name : {"r1", "r2", "r3"}) {
        // Exactly 16: more would mean an overfilled room, fewer a place that was refused although
        // demand was left. The index operator supplies 0 for a side that got no place in the room.
        EXPECT_EQ(placesByRoom[0][name] + placesByRoom[1][name], 16) << name;
        // Asks the directory too, so that its own view of the room agrees with what the two sides
        // counted.
        EXPECT_EQ(host->store.HoldNamed(name, "late", kHoldMs)->code, RoomErrorCode::Full) << name;
    }
}

TEST_F(RedisDirectoryStoreTest, RandomHoldMatchesLobbyPropertiesTypeMaximumAndOpenness) {
    struct Case {
        const char* name;
        Properties expected;
        // 0 accepts a room of any maximum; another value must equal the room's own, so 8 does not
        // match a room of 16.
        uint8_t expectedMax;
        bool isOpen = true;
        bool isVisible = true;
        bool holds;
    };
    const std::vector<Case> cases = {
        {"same map", {{"map", Value(2)}}, 16, true, true, true},
        {"any maximum", {{"map", Value(2)}}, 0, true, true, true},
        {"nothing expected", {}, 0, true, true, true},
        {"other map", {{"map", Value(3)}}, 16, true, true, false},
        {"same number as a long", {{"map", Value(int64_t{2})}}, 16, true, true, false},
        {"same number as a text", {{"map", Value("2")}}, 16, true, true, false},
        {"other maximum", {{"map", Value(2)}}, 8, true, true, false},
        {"property the lobby does not see", {{"secret", Value(1)}}, 16, true, true, false},
        {"closed room", {{"map", Value(2)}}, 16, false, true, false},
        {"invisible room", {{"map", Value(2)}}, 16, true, false, false},
    };
    auto node = Node("a");
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous row's room. Otherwise the closed-room row, for instance, could be
        // answered by an open room left from an earlier row. It must also succeed on the first
        // pass, when there is nothing to remove.
        ASSERT_TRUE(node->store.RemoveNode());
        DirectoryRoom room = Location("room-" + std::to_string(++serial), 2);
        room.isOpen = c.isOpen;
        room.isVisible = c.isVisible;
        ASSERT_EQ(node->store.CreateRoom(room, "", 0), RoomErrorCode::Ok);
        // The room's map is the plain integer 2, so a 64-bit 2 and the text "2" both miss: the
        // type has to match as well as the value.
        auto held = node->store.HoldRandom(c.expected, c.expectedMax, "seeker", kHoldMs);
        ASSERT_TRUE(held);
        EXPECT_EQ(held->code, c.holds ? RoomErrorCode::Ok : RoomErrorCode::NoMatch);
        if (c.holds) {
            EXPECT_EQ(held->room, room.name);
            EXPECT_EQ(held->node, "a");
            EXPECT_EQ(held->address, "127.0.0.1:7000");
        }
    }
}

TEST_F(RedisDirectoryStoreTest, RandomHoldTakesTheOldestRoomWithAPlaceAndNamedJoinsSayWhyNot) {
    auto node = Node("a");
    // The creator's hold uses one of the two places from the start, while the room created next
    // with an empty user and 0 has both free.
    ASSERT_EQ(node->store.CreateRoom(Location("old", 1, 2), "creator", kHoldMs), RoomErrorCode::Ok);
    ASSERT_EQ(node->store.CreateRoom(Location("new", 1, 2), "", 0), RoomErrorCode::Ok);
    EXPECT_EQ(node->store.CreateRoom(Location("old", 1, 2), "", 0), RoomErrorCode::NameTaken);
    // Takes the last place of the older room: the creator's hold and this one make 2 of 2. The
    // next user is therefore sent to the newer room.
    EXPECT_EQ(node->store.HoldRandom({}, 0, "u1", kHoldMs)->room, "old");
    EXPECT_EQ(node->store.HoldRandom({}, 0, "u1", kHoldMs)->room, "old") << "a second ask keeps one hold";
    EXPECT_EQ(node->store.HoldRandom({}, 0, "u2", kHoldMs)->room, "new");
    EXPECT_EQ(node->store.HoldNamed("old", "u3", kHoldMs)->code, RoomErrorCode::Full);
    EXPECT_EQ(node->store.HoldNamed("nowhere", "u3", kHoldMs)->code, RoomErrorCode::NotFound);
    // The newer room still has a free place, so the refusals below come from closing it and not
    // from its being full.
    DirectoryRoom closed = Location("new", 1, 2);
    closed.isOpen = false;
    ASSERT_TRUE(node->store.UpdateRoom(closed));
    EXPECT_EQ(node->store.HoldNamed("new", "u3", kHoldMs)->code, RoomErrorCode::Closed);
    // Neither room is left for a random join: the older is full and the newer closed. A random
    // search says NoMatch, where a join by name gives the particular reason.
    EXPECT_EQ(node->store.HoldRandom({}, 0, "u3", kHoldMs)->code, RoomErrorCode::NoMatch);
}

TEST_F(RedisDirectoryStoreTest, TheHostingNodeTurnsHoldsIntoPlacesAndFreesThemOnLeaving) {
    auto host = Node("host");
    auto front = Node("front");
    ASSERT_EQ(host->store.CreateRoom(Location("r", 1, 2), "creator", kHoldMs), RoomErrorCode::Ok);
    // The second node finds a room it does not host. With the creator's hold this makes 2 of 2
    // places held.
    ASSERT_EQ(front->store.HoldNamed("r", "joiner", kHoldMs)->code, RoomErrorCode::Ok);
    // Both places are held: a player without a hold finds it full, the holders get in.
    EXPECT_EQ(host->store.TakePlace("r", "stranger", 0), RoomErrorCode::Full);
    EXPECT_EQ(host->store.TakePlace("r", "creator", 0), RoomErrorCode::Ok);
    // Closed between the two arrivals, to show that closing stops new holds but not a player who
    // already has one.
    DirectoryRoom closed = Location("r", 1, 2);
    closed.isOpen = false;
    ASSERT_TRUE(host->store.UpdateRoom(closed));
    EXPECT_EQ(host->store.TakePlace("r", "joiner", 1), RoomErrorCode::Ok) << "a hold outlasts closing";
    EXPECT_EQ(front->store.HoldRandom({}, 0, "third", kHoldMs)->code, RoomErrorCode::NoMatch);
    ASSERT_TRUE(host->store.UpdateRoom(Location("r", 1, 2)));
    // The host reports one player left. Both holds have become places by now, so 1 of 2 is taken
    // and the next random search finds room again.
    ASSERT_TRUE(host->store.SetTaken("r", 1));
    EXPECT_EQ(front->store.HoldRandom({{"map", Value(1)}}, 2, "third", kHoldMs)->room, "r");
    // A room that does not exist is told apart from a full one when a place is taken, too.
    EXPECT_EQ(host->store.TakePlace("gone", "third", 0), RoomErrorCode::NotFound);
}

TEST_F(RedisDirectoryStoreTest, AnExpiredHoldFreesItsPlace) {
    auto node = Node("a");
    ASSERT_EQ(node->store.CreateRoom(Location("r", 1, 1), "", 0), RoomErrorCode::Ok);
    // A hold of 50 ms on the only place; the wait of 80 ms below outlasts it.
    ASSERT_EQ(node->store.HoldNamed("r", "slow", 50)->code, RoomErrorCode::Ok);
    EXPECT_EQ(node->store.HoldNamed("r", "fast", kHoldMs)->code, RoomErrorCode::Full);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_EQ(node->store.HoldNamed("r", "fast", kHoldMs)->code, RoomErrorCode::Ok);
    // By now the second user's hold fills the single place, so the first is treated like any
    // player without a hold.
    EXPECT_EQ(node->store.TakePlace("r", "slow", 0), RoomErrorCode::Full) << "the late holder lost its place";
}

TEST_F(RedisDirectoryStoreTest, PresenceIsSeenFromEveryNodeAndClearedOnlyByItsOwn) {
    auto a = Node("a");
    auto b = Node("b");
    ASSERT_TRUE(a->store.SetPresence("alice", "r1"));
    // An empty room name means online but in no room, which the lookup must keep apart from
    // offline.
    ASSERT_TRUE(a->store.SetPresence("bob", ""));
    // Answers come back one for each id and in the order asked; an unknown user gets an offline
    // entry instead of being left out, so callers can go by index.
    const std::vector<std::string> ids{"alice", "bob", "carol"};
    auto friends = b->store.LookUp(ids);
    ASSERT_TRUE(friends);
    ASSERT_EQ(friends->size(), 3u);
    EXPECT_TRUE((*friends)[0].isOnline);
    EXPECT_EQ((*friends)[0].roomName, "r1");
    EXPECT_TRUE((*friends)[1].isOnline);
    EXPECT_EQ((*friends)[1].roomName, "");
    EXPECT_FALSE((*friends)[2].isOnline);
    // Alice logged in again on b; a's late goodbye must not hide her.
    ASSERT_TRUE(b->store.SetPresence("alice", ""));
    // Succeeds although it removes nothing, since the entry now belongs to the other node.
    ASSERT_TRUE(a->store.ClearPresence("alice"));
    EXPECT_TRUE(b->store.LookUp(ids)->at(0).isOnline);
    ASSERT_TRUE(b->store.ClearPresence("alice"));
    EXPECT_FALSE(b->store.LookUp(ids)->at(0).isOnline);
}

TEST_F(RedisDirectoryStoreTest, ATicketIsRedeemedOnceOnAnyNodeAndNotAfterItsTime) {
    auto a = Node("a");
    auto b = Node("b");
    ASSERT_TRUE(a->store.StoreTicket("secret-1", "payload", 10000));
    // The refused second store must also leave the first payload in place, which the redemption
    // below confirms.
    EXPECT_FALSE(a->store.StoreTicket("secret-1", "other", 10000)) << "a secret is never reused";
    EXPECT_EQ(b->store.RedeemTicket("secret-1"), "payload");
    EXPECT_EQ(a->store.RedeemTicket("secret-1"), std::nullopt);
    // Lives 30 ms and is asked for after 60, so time alone, and not an earlier redemption, makes
    // it fail.
    ASSERT_TRUE(a->store.StoreTicket("secret-2", "payload", 30));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(b->store.RedeemTicket("secret-2"), std::nullopt);
}

// A node that stops its heartbeats loses every entry within its time-to-live; a living one keeps its own.
TEST_F(RedisDirectoryStoreTest, TheEntriesOfANodeWithoutHeartbeatsExpire) {
    // Both nodes live 200 ms without a heartbeat. The loop below runs for at least 400 ms and
    // renews one of them every 100, so the other falls silent for twice its time.
    auto dying = Node("dying", 200);
    auto living = Node("living", 200);
    // false tells a node that the directory did not know it and it has to publish its entries;
    // true, as in the loop below, that it was still known.
    ASSERT_EQ(dying->store.Heartbeat("127.0.0.1:7001", 1, 1), false) << "a new node publishes";
    ASSERT_EQ(living->store.Heartbeat("127.0.0.1:7002", 1, 1), false);
    ASSERT_EQ(dying->store.CreateRoom(Location("d", 1), "", 0), RoomErrorCode::Ok);
    ASSERT_EQ(living->store.CreateRoom(Location("l", 1), "", 0), RoomErrorCode::Ok);
    ASSERT_TRUE(dying->store.SetPresence("dana", "d"));
    ASSERT_TRUE(living->store.SetPresence("lena", "l"));
    EXPECT_EQ(living->store.LiveNodes()->size(), 2u);
    for (int i = 0; i < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_EQ(living->store.Heartbeat("127.0.0.1:7002", 1, 1), true);
    }
    auto nodes = living->store.LiveNodes();
    ASSERT_EQ(nodes->size(), 1u);
    EXPECT_EQ(nodes->at(0).name, "living");
    EXPECT_EQ(nodes->at(0).address, "127.0.0.1:7002");
    // The room went with its node, although nobody removed it.
    EXPECT_EQ(living->store.HoldNamed("d", "x", kHoldMs)->code, RoomErrorCode::NotFound);
    EXPECT_EQ(living->store.HoldNamed("l", "x", kHoldMs)->code, RoomErrorCode::Ok);
    // The dead node's room was created first and has the same map, so a search by age would choose
    // it if it were still listed.
    EXPECT_EQ(living->store.HoldRandom({{"map", Value(1)}}, 16, "y", kHoldMs)->room, "l");
    const std::vector<std::string> ids{"dana", "lena"};
    EXPECT_FALSE(living->store.LookUp(ids)->at(0).isOnline);
    EXPECT_TRUE(living->store.LookUp(ids)->at(1).isOnline);
    EXPECT_EQ(dying->store.Heartbeat("127.0.0.1:7001", 0, 0), false)
        << "a node back from silence publishes again";
}

TEST_F(RedisDirectoryStoreTest, ANodeRemovesOnlyItsOwnRooms) {
    auto a = Node("a");
    auto b = Node("b");
    ASSERT_EQ(a->store.CreateRoom(Location("shared-name", 1), "", 0), RoomErrorCode::Ok);
    // Reports success but leaves the room alone, because another node created it; the hold that
    // follows proves it is still there.
    ASSERT_TRUE(b->store.RemoveRoom("shared-name"));
    EXPECT_EQ(b->store.HoldNamed("shared-name", "x", kHoldMs)->code, RoomErrorCode::Ok);
    ASSERT_TRUE(a->store.RemoveNode());
    EXPECT_EQ(b->store.HoldNamed("shared-name", "y", kHoldMs)->code, RoomErrorCode::NotFound);
    // Generated names must differ between nodes, since room names are shared by the whole
    // directory and a second use is refused.
    EXPECT_NE(a->store.NewRoomName(), b->store.NewRoomName());
}

// A missing Redis costs one bounded attempt per retry interval, says so, and is found again after.
TEST(RedisConnection, AMissingServerFailsFastWithAClearErrorAndIsFoundAgainLater) {
    testsupport::RedisServerProcess redis;
    ASSERT_TRUE(redis.Start()) << redis.Log();
    // The connection reads this variable as its clock, so the retry interval passes when the test
    // says so and not by waiting.
    int64_t nowMs = 0;
    std::vector<std::string> lines;
    RedisEndpoint endpoint;
    endpoint.port = redis.Port();
    endpoint.connectTimeoutMs = 200;
    endpoint.commandTimeoutMs = 200;
    endpoint.retryIntervalMs = 1000;
    RedisConnection connection(
        endpoint, [&](LogLevel, std::string_view line) { lines.emplace_back(line); }, [&] { return nowMs; });
    ASSERT_EQ(connection.Command({"PING"})->text, "PONG");
    redis.Stop();
    EXPECT_FALSE(connection.Command({"PING"}));
    EXPECT_NE(connection.LastError().find("127.0.0.1:" + std::to_string(redis.Port())), std::string::npos)
        << connection.LastError();
    // Measured on the real clock while the connection's own stands still, so all hundred calls
    // fall inside one retry interval.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(connection.Command({"PING"}));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200))
        << "within the retry interval no attempt is made";
    // The connection keeps the port it was given at first, so it relies on the restarted server
    // listening on the same one.
    ASSERT_TRUE(redis.Start()) << redis.Log();
    // Exactly the retry interval, so an attempt must be allowed on the boundary itself.
    nowMs += 1000;
    ASSERT_TRUE(connection.Command({"PING"})) << connection.LastError();
    // 101 commands failed during the outage, yet the log may hold one such line.
    const auto lost = std::count_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.starts_with("No link to Redis"); });
    EXPECT_EQ(lost, 1) << "one line per outage";
    EXPECT_EQ(lines.back(), "Connected again to Redis at 127.0.0.1:" + std::to_string(redis.Port()));
}

TEST(RedisConnection, AWrongPasswordIsToldWithoutTheFailingPassword) {
    testsupport::RedisServerProcess redis;
    ASSERT_TRUE(redis.Start("right-password")) << redis.Log();
    std::vector<std::string> lines;
    auto sink = [&](LogLevel, std::string_view line) { lines.emplace_back(line); };
    RedisEndpoint endpoint;
    endpoint.port = redis.Port();
    endpoint.password = "wrong-password";
    RedisConnection wrong(endpoint, sink);
    EXPECT_FALSE(wrong.Command({"PING"}));
    EXPECT_NE(wrong.LastError().find("password was refused"), std::string::npos) << wrong.LastError();
    // Same server and port with the other password: success here shows that the refusal above was
    // about the password and not the link.
    endpoint.password = "right-password";
    RedisConnection right(endpoint, sink);
    EXPECT_EQ(right.Command({"PING"})->text, "PONG");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("password-"), std::string::npos) << line;
    }
}
