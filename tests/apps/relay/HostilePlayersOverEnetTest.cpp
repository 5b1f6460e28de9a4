// Hostile players against the relay program over real ENet on loopback, with honest players in the
// room throughout.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "multiplayer/protocol/MessageCodec.h"
#include "multiplayer/protocol/UserIdentity.h"
#include "tests/apps/relay/RelayProcess.h"
#include "tests/support/RelayPlayers.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::test;

namespace {

class HostilePlayersOverEnet : public ::testing::Test, protected RelayPeers {
protected:
    void SetUp() override {
        ASSERT_NE(relay.Port(), 0) << relay.Log();
        context = [this] { return relay.Log(); };
    }

    RelayPlayer& AddInRoom(const std::string& secret) {
        RelayPlayer& p = Connected(relay.Port(), secret);
        if (players.size() == 1) {
            p.client.CreateRoom("arena", LocationRoom(1));
        } else {
            p.client.JoinRoom("arena");
        }
        EXPECT_TRUE(ServiceUntil([&] { return p.client.InRoom(); }));
        return p;
    }
    RawPeer& AddRaw() { return ConnectedRaw(relay.Port()); }

    RelayProcess relay;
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
    RelayPlayer& master = AddInRoom("master");
    RelayPlayer& joiner = AddInRoom("joiner");
    joiner.client.Instantiate("Avatar", {}, {0, 0, 0, 1});
    ASSERT_TRUE(ServiceUntil([&] { return !master.recorder.created.empty(); }));
    const ObjectCreated avatar = master.recorder.created[0];
    // The master copies the joiner's announcement data; the relay still names the master.
    master.client.Instantiate("Avatar", {}, {0, 0, 0, 1}, false, avatar.data);
    master.client.Destroy(avatar.viewId);
    ASSERT_TRUE(ServiceUntil([&] { return joiner.recorder.created.size() == 2; }));
    EXPECT_EQ(joiner.recorder.created[0].creatorActor, joiner.client.LocalActorNumber());
    EXPECT_EQ(joiner.recorder.created[1].creatorActor, master.client.LocalActorNumber());
    RelayPlayer& late = AddInRoom("late");
    ASSERT_TRUE(ServiceUntil([&] { return late.recorder.created.size() == 2; }))
        << "a later joiner still gets the joiner's avatar";
    EXPECT_TRUE(joiner.recorder.destroyed.empty());
}

// Frames far past the message limit are refused by ENet itself while they arrive, so the relay's
// memory stays bounded however many peers send them.
TEST_F(HostilePlayersOverEnet, PeersSendingHugeFramesLeaveTheRelaysMemoryBounded) {
    RelayPlayer& honest = AddInRoom("honest");
    RelayPlayer& other = AddInRoom("other");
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
