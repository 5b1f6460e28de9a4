// The client library following redirects of a relay of workers, over real ENet in this process.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "multiplayer/client/EnetClientTransport.h"
#include "multiplayer/server/InProcessRoomDirectory.h"
#include "multiplayer/server/RelayWorkerPool.h"
#include "tests/multiplayer/RelayHarness.h"
#include "tests/support/RelayPlayers.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::test;

namespace {

// An ENet transport whose link the test breaks as a network failure would: the client sees it lost,
// the relay is told nothing.
class BreakableTransport final : public client::IClientTransport {
public:
    explicit BreakableTransport(uint16_t port) : _inner("127.0.0.1", port) {}
    bool Connect() override { return _inner.Connect(); }
    bool Send(Channel channel, std::span<const uint8_t> frame) override {
        return _inner.Send(channel, frame);
    }
    void Disconnect() override { _inner.Disconnect(); }
    void Abandon() override { _inner.Abandon(); }
    // Reading and clearing the flag in one step gives one Disconnected event per break. Later
    // polls reach the inner transport again, so the client can reconnect through the same object.
    void Poll(std::vector<client::TransportEvent>& out) override {
        if (std::exchange(_broken, false)) {
            out.push_back({client::TransportEvent::Kind::Disconnected, {}, {}, true});
            return;
        }
        _inner.Poll(out);
    }
    void Flush() override { _inner.Flush(); }
    bool Redirect(const std::string& address) override { return _inner.Redirect(address); }
    // Abandon goes straight to the inner transport, so the client learns of the loss only at its
    // next Poll, through the flag.
    void Break() {
        _inner.Abandon();
        _broken = true;
    }

private:
    client::EnetClientTransport _inner;
    bool _broken = false;
};

// A client with its recorder and a handle on its transport. The client holds the recorder's
// address, so a Player must not move; the fixture keeps each one behind a unique_ptr.
struct Player {
    Player(uint16_t port, const std::string& secret) {
        auto made = std::make_unique<BreakableTransport>(port);
        transport = made.get();
        client = std::make_unique<client::RelayClient>(std::move(made), SteadyMs);
        // Registered before Connect, so that no callback of the login is missed.
        client->AddListener(&recorder);
        client->Connect(secret);
    }
    BreakableTransport* transport;  // owned by client
    std::unique_ptr<client::RelayClient> client;
    Recorder recorder;
};

// Runs a pool of two workers over one shared directory, with players that connect at port 0 of the
// pool and are led on to a worker when they ask for a room.
class RelayClientRedirect : public ::testing::Test {
protected:
    void SetUp() override {
        server::RelayWorkerPool::Settings settings;
        settings.workers = 2;
        ASSERT_TRUE(pool.Start(settings));
    }
    // Log lines of one relay of the pool that contain what.
    size_t Logged(const std::string& relay, const std::string& what) {
        const std::lock_guard lock(logMutex);
        return std::count_if(log.begin(), log.end(), [&](const auto& line) {
            return line.first == relay && line.second.find(what) != std::string::npos;
        });
    }
    // Services all players in each round, not only the one waited for: bob's join, for example,
    // also has to show up as "entered:2" at ann.
    bool ServiceUntil(const std::function<bool()>& done) {
        // The full name is needed, since the plain one would find this member again.
        return mp::test::ServiceUntil(
            [this] {
                for (auto& p : players) {
                    p->client->Service();
                }
            },
            done);
    }
    // Uses EXPECT because ASSERT needs a function that returns void. If the login fails, the
    // failure is reported and the test goes on.
    Player& Connected(const std::string& secret) {
        Player& p = *players.emplace_back(std::make_unique<Player>(pool.Port(0), secret));
        EXPECT_TRUE(ServiceUntil([&] { return p.client->IsConnectedAndReady(); }));
        return p;
    }

    // The sinks write the log while Logged reads it, so both hold this mutex. The mutex, the log
    // and the directory are declared before the pool, so they outlive it and its sinks.
    std::mutex logMutex;
    std::vector<std::pair<std::string, std::string>> log;  // relay id, line
    server::InProcessRoomDirectory directory;
    server::RelayWorkerPool pool{{}, "", directory, [this](const std::string& relay) -> LogSink {
                                     // Captures the relay id by copy, since the parameter is gone
                                     // by the time a line is logged.
                                     return [this, relay](LogLevel, std::string_view line) {
                                         const std::lock_guard lock(logMutex);
                                         log.emplace_back(relay, line);
                                     };
                                 }};
    std::vector<std::unique_ptr<Player>> players;
};

}  // namespace

TEST_F(RelayClientRedirect, TheGameSeesOnlyTheRoomItAskedForAndANewSessionStartsAtTheFront) {
    Player& ann = Connected("ann");
    ann.client->CreateRoom("party", LocationRoom(1));
    // Waiting for bob's login services ann too, so her room creation moves on meanwhile.
    Player& bob = Connected("bob");
    ASSERT_TRUE(ServiceUntil([&] { return ann.client->InRoom(); }));
    bob.client->JoinRoom("party");
    ASSERT_TRUE(ServiceUntil([&] { return bob.client->InRoom() && ann.recorder.Saw("entered:2"); }));
    // Both players were moved to worker-1, yet each list has a single "connected" and no
    // disconnect. An exact comparison fails if a redirect shows through as a callback.
    EXPECT_EQ(ann.recorder.calls, (std::vector<std::string>{"connected", "created", "joined", "entered:2"}));
    EXPECT_EQ(bob.recorder.calls, (std::vector<std::string>{"connected", "joined"}));
    EXPECT_EQ(directory.FindRoom("party")->hostId, "worker-1");
    // One login each for ann and bob.
    EXPECT_EQ(Logged("worker-1", "logged in"), 2u);

    bob.client->JoinRoom("nowhere");  // not while in a room
    bob.client->LeaveRoom();
    ASSERT_TRUE(ServiceUntil([&] { return bob.recorder.Saw("left"); }));
    bob.client->JoinRoom("nowhere");
    ASSERT_TRUE(ServiceUntil([&] { return bob.recorder.Saw("joinFailed:room not found"); }));

    ann.client->Disconnect();
    ASSERT_TRUE(ServiceUntil([&] { return ann.recorder.Saw("disconnected:disconnect by client"); }));
    ann.recorder.Clear();
    ann.client->Connect("ann");
    ASSERT_TRUE(ServiceUntil([&] { return ann.client->IsConnectedAndReady(); }));
    // One login is from the first session and one from this session. The user id in brackets keeps
    // bob out of the count, and a client that went straight back to the worker would leave it at
    // 1.
    EXPECT_EQ(Logged("front", "(" + ann.client->LocalUserId() + ") logged in"), 2u)
        << "the second session logs in at the front again";
}

// A dropped link comes back to the worker that keeps the place, not to the front.
TEST_F(RelayClientRedirect, ARejoinAfterADroppedLinkGoesBackToTheWorkerOfTheRoom) {
    Player& ann = Connected("ann");
    ann.client->CreateRoom("party", LocationRoom(1));
    ASSERT_TRUE(ServiceUntil([&] { return ann.client->InRoom(); }));
    Player& bob = Connected("bob");
    bob.client->JoinRoom("party");
    ASSERT_TRUE(ServiceUntil([&] { return bob.client->InRoom(); }));
    // Noted before the break, to show afterwards that the place is the same one.
    const int32_t actor = bob.client->LocalActorNumber();

    bob.transport->Break();
    // Waits for the callback and not for InRoom, which can still be true until the client has
    // polled the loss.
    ASSERT_TRUE(ServiceUntil([&] { return bob.recorder.Saw("rejoined"); }));
    EXPECT_EQ(bob.client->CurrentRoom().name, "party");
    EXPECT_EQ(bob.client->LocalActorNumber(), actor);
    EXPECT_EQ(Logged("worker-1", "took back its place"), 1u);
    // This is the login from before the break; a reconnection by way of the front would make it 2.
    EXPECT_EQ(Logged("front", "(" + bob.client->LocalUserId() + ") logged in"), 1u);
}
