// Hostile players against the relay program over real ENet on loopback, with honest players in the
// room throughout.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "multiplayer/protocol/MessageCodec.h"
#include "multiplayer/protocol/UserIdentity.h"
#include "tests/apps/relay/RelayProcess.h"
#include "tests/support/PlainEnetPeer.h"
#include "tests/support/RelayPlayers.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::test;

namespace {

// Holds the relay program and the peers that play against it. The relay is a member here while the
// peers' helpers are a base class, so the relay process object is destroyed before that base.
class HostilePlayersOverEnet : public ::testing::Test, protected RelayPeers {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // port.
        ASSERT_NE(relay.Port(), 0) << relay.Log();
        context = [this] { return relay.Log(); };
    }

    // Returns a player who has entered the shared room "arena". The first one creates it and later
    // ones join, so the order of calls decides who is the master.
    RelayPlayer& AddInRoom(const std::string& secret) {
        RelayPlayer& p = Connected(relay.Port(), secret);
        // Connected has already added the new player to the list, so a size of 1 means this is the
        // first.
        if (players.size() == 1) {
            p.client.CreateRoom("arena", LocationRoom(1));
        } else {
            p.client.JoinRoom("arena");
        }
        // Not an ASSERT, which needs a function returning void; a failed entry is recorded and the
        // test carries on with the player outside the room.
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
        // Each raw peer claims the user id of a player who is connected at that moment, one peer
        // for each of the six.
        RawPeer& attacker = AddRaw();
        attacker.Send(ConnectRequest{kProtocolVersion, victim->client.LocalUserId(), "", "stolen?", ""});
    }
    // Waits until all have an answer, so the causes are compared only once they are there.
    ASSERT_TRUE(ServiceUntil([&] {
        return std::all_of(raws.begin(), raws.end(), [](const auto& r) { return r->Refusal().has_value(); });
    }));
    for (auto& attacker : raws) {
        EXPECT_EQ(attacker->Refusal(), DisconnectCause::UserIdNotProven);
    }
    // The room must still carry events after the refusals. The wait starts at the second player
    // because the first is the sender and is not expected to hear itself.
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
    // A copy, because the recorder's list grows during the later waits and may move its elements.
    const ObjectCreated avatar = master.recorder.created[0];
    // The master copies the joiner's announcement data; the relay still names the master.
    master.client.Instantiate("Avatar", {}, {0, 0, 0, 1}, false, avatar.data);
    master.client.Destroy(avatar.viewId);
    // The joiner records its own avatar first and the master's second, so the two indexes below
    // tell the creators apart.
    ASSERT_TRUE(ServiceUntil([&] { return joiner.recorder.created.size() == 2; }));
    EXPECT_EQ(joiner.recorder.created[0].creatorActor, joiner.client.LocalActorNumber());
    EXPECT_EQ(joiner.recorder.created[1].creatorActor, master.client.LocalActorNumber());
    RelayPlayer& late = AddInRoom("late");
    ASSERT_TRUE(ServiceUntil([&] { return late.recorder.created.size() == 2; }))
        << "a later joiner still gets the joiner's avatar";
    // Checked last, so that a removal has had the late player's whole entry in which to show up.
    EXPECT_TRUE(joiner.recorder.destroyed.empty());
}

// Frames far past the message limit, from peers of plain ENet that allow 32 MiB packets, are refused
// by the relay's host while they arrive, so its memory stays bounded however many peers send them.
TEST_F(HostilePlayersOverEnet, PeersSendingHugeFramesLeaveTheRelaysMemoryBounded) {
    RelayPlayer& honest = AddInRoom("honest");
    RelayPlayer& other = AddInRoom("other");
    // Used only in the failure message; the limit below is absolute.
    const long before = relay.PeakKb();
    constexpr int kPeers = 40;  // the relay without the bound held 4 MB a peer a second
    const std::vector<uint8_t> huge(32u << 20, 7);
    // One packet is shared by all the flooders, since 40 copies of 32 MiB would take 1.25 GiB in
    // the test itself.
    std::unique_ptr<ENetPacket, void (*)(ENetPacket*)> frame(
        enet_packet_create(huge.data(), huge.size(), ENET_PACKET_FLAG_RELIABLE), enet_packet_destroy);
    // ENet frees a packet when its last reference goes; with one held here the count never reaches
    // zero, and the unique_ptr destroys it at the end.
    ++frame->referenceCount;  // ours, so that no peer frees it
    std::vector<std::unique_ptr<PlainEnetPeer>> flooders;
    for (int i = 0; i < kPeers; ++i) {
        flooders.push_back(std::make_unique<PlainEnetPeer>(relay.Port()));
        flooders.back()->SendOnceConnected(frame.get());
    }
    eachRound = [&] {
        for (auto& f : flooders) {
            f->Service();
        }
    };
    // The wait below needs both the event and this time to pass, so the flood lasts three seconds
    // even if the event arrives at once.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    honest.client.RaiseEvent(66, Value("still heard"));
    ASSERT_TRUE(ServiceUntil(
        [&] { return !other.recorder.events.empty() && std::chrono::steady_clock::now() > until; }));
    uint64_t sent = 0;
    for (const auto& f : flooders) {
        sent += f->SentBytes();
    }
    // 40 shifted by 10 is 40,960 bytes, an average of 1 KiB a peer; without it the memory check
    // could pass with no flood at all.
    EXPECT_GT(sent, uint64_t{kPeers} << 10) << "the flooders reached the relay";
    // The limit is 102,400 kB, and four of these frames held whole would already take 131,072 kB.
    EXPECT_LT(relay.PeakKb(), 100 * 1024) << "kB at the relay's peak; " << before << " kB before the flood";
    EXPECT_TRUE(other.recorder.disconnects.empty());
    // The function refers to the local list of flooders, so it is dropped before they are.
    eachRound = nullptr;
    flooders.clear();  // before the frame they send
}

}  // namespace
