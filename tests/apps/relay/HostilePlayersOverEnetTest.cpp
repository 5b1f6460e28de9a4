// Hostile players against the relay program over real ENet on loopback, with honest players in the
// room throughout.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "multiplayer/client/EnetClientTransport.h"
#include "multiplayer/client/RelayClient.h"
#include "multiplayer/protocol/MessageCodec.h"
#include "multiplayer/protocol/UserIdentity.h"
#include "tests/apps/relay/RawPeer.h"
#include "tests/apps/relay/RelayProcess.h"
#include "tests/multiplayer/RelayHarness.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::test;

namespace {

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Player {
    Player(uint16_t port, const std::string& secret)
        : client(std::make_unique<client::EnetClientTransport>("127.0.0.1", port), SteadyMs) {
        client.AddListener(&recorder);
        client.Connect(secret);
    }
    client::RelayClient client;
    Recorder recorder;
};

class HostilePlayersOverEnet : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(relay.Port(), 0) << relay.Log(); }

    // Services everyone until done() holds; real packets need real time, at most 10 s.
    bool ServiceUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            for (auto& p : players) {
                p->client.Service();
            }
            for (auto& r : raws) {
                r->transport.Poll(r->events);
            }
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    Player& AddInRoom(const std::string& secret) {
        Player& p = *players.emplace_back(std::make_unique<Player>(relay.Port(), secret));
        EXPECT_TRUE(ServiceUntil([&] { return p.client.IsConnectedAndReady(); })) << relay.Log();
        if (players.size() == 1) {
            p.client.CreateRoom("arena", LocationRoom(1));
        } else {
            p.client.JoinRoom("arena");
        }
        EXPECT_TRUE(ServiceUntil([&] { return p.client.InRoom(); }));
        return p;
    }
    RawPeer& AddRaw() {
        RawPeer& r = *raws.emplace_back(std::make_unique<RawPeer>(relay.Port()));
        EXPECT_TRUE(ServiceUntil([&] { return r.Connected(); }));
        return r;
    }

    RelayProcess relay;
    std::vector<std::unique_ptr<Player>> players;
    std::vector<std::unique_ptr<RawPeer>> raws;
};

TEST_F(HostilePlayersOverEnet, LoginsUnderTheIdsOfSixPlayersAreRefusedWhileTheyPlayOn) {
    for (int i = 0; i < 6; ++i) {
        AddInRoom("player-" + std::to_string(i));
    }
    for (auto& victim : players) {
        RawPeer& attacker = AddRaw();
        attacker.Send(ConnectRequest{kProtocolVersion, victim->client.LocalUserId(), "", "stolen?", ""});
    }
    ASSERT_TRUE(ServiceUntil([&] {
        return std::all_of(raws.begin(), raws.end(), [](const auto& r) { return r->Refusal().has_value(); });
    }));
    for (auto& attacker : raws) {
        EXPECT_EQ(attacker->Refusal(), DisconnectCause::UserIdNotProven);
    }
    players[0]->client.RaiseEvent(66, Value("still here"));
    ASSERT_TRUE(ServiceUntil([&] {
        return std::all_of(players.begin() + 1, players.end(),
                           [](const auto& p) { return !p->recorder.events.empty(); });
    }));
    for (auto& p : players) {
        EXPECT_TRUE(p->recorder.disconnects.empty());
        EXPECT_TRUE(p->client.InRoom());
    }
}

TEST_F(HostilePlayersOverEnet, AForgedAnnouncementNamesItsRealCreatorAndTheMasterCannotRemoveAnAvatar) {
    Player& master = AddInRoom("master");
    Player& joiner = AddInRoom("joiner");
    joiner.client.Instantiate("Avatar", {}, {0, 0, 0, 1});
    ASSERT_TRUE(ServiceUntil([&] { return !master.recorder.created.empty(); }));
    const ObjectCreated avatar = master.recorder.created[0];
    // The master copies the joiner's announcement data; the relay still names the master.
    master.client.Instantiate("Avatar", {}, {0, 0, 0, 1}, false, avatar.data);
    master.client.Destroy(avatar.viewId);
    ASSERT_TRUE(ServiceUntil([&] { return joiner.recorder.created.size() == 2; }));
    EXPECT_EQ(joiner.recorder.created[0].creatorActor, joiner.client.LocalActorNumber());
    EXPECT_EQ(joiner.recorder.created[1].creatorActor, master.client.LocalActorNumber());
    Player& late = AddInRoom("late");
    ASSERT_TRUE(ServiceUntil([&] { return late.recorder.created.size() == 2; }))
        << "a later joiner still gets the joiner's avatar";
    EXPECT_TRUE(joiner.recorder.destroyed.empty());
}

// Frames far past the message limit are refused by ENet itself while they arrive, so the relay's
// memory stays bounded however many peers send them.
TEST_F(HostilePlayersOverEnet, PeersSendingHugeFramesLeaveTheRelaysMemoryBounded) {
    Player& honest = AddInRoom("honest");
    Player& other = AddInRoom("other");
    const long before = relay.PeakKb();
    constexpr int kPeers = 12;  // the relay without the bound held 8 MB a peer within the 2 s
    const std::vector<uint8_t> huge(32u << 20, 7);
    for (int i = 0; i < kPeers; ++i) {
        RawPeer& flooder = AddRaw();
        flooder.transport.Send(Channel::Reliable, huge);
        flooder.transport.Flush();
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    honest.client.RaiseEvent(66, Value("still heard"));
    ASSERT_TRUE(ServiceUntil(
        [&] { return !other.recorder.events.empty() && std::chrono::steady_clock::now() > until; }));
    EXPECT_LT(relay.PeakKb() - before, 30 * 1024) << "kB over the relay's peak before the flood";
    EXPECT_TRUE(other.recorder.disconnects.empty());
}

}  // namespace
