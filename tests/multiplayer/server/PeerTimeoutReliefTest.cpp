// While the relay's loop is behind, ENet's own time-out for unacknowledged reliable messages is relaxed
// for every peer, so a peer whose acknowledgements wait in the relay's socket is not dropped for them.
#include "multiplayer/server/PeerTimeoutRelief.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <vector>

#include "multiplayer/server/EnetRelayServer.h"
#include "tests/support/RelayPlayers.h"

using namespace mp;
using namespace mp::test;

namespace {

void Drain(ENetHost* host) {
    ENetEvent event;
    while (enet_host_service(host, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            enet_packet_destroy(event.packet);
        }
    }
}

// ENet hosts on loopback: the relay's side and peers that connect to it.
struct Hosts {
    Hosts() {
        enet_initialize();
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        relay = enet_host_create(&address, 4, 1, 0, 0);
    }
    ~Hosts() {
        for (ENetHost* peer : peers) {
            enet_host_destroy(peer);
        }
        enet_host_destroy(relay);
        enet_deinitialize();
    }
    // Connects a new peer host; returns the relay's side of it.
    ENetPeer* Connect() {
        ENetHost* host = enet_host_create(nullptr, 1, 1, 0, 0);
        peers.push_back(host);
        ENetAddress address = relay->address;
        enet_address_set_host(&address, "127.0.0.1");
        enet_host_connect(host, &address, 1, 0);
        ENetPeer* accepted = nullptr;
        ServiceUntil(
            [&] {
                ENetEvent event;
                while (enet_host_service(relay, &event, 0) > 0) {
                    if (event.type == ENET_EVENT_TYPE_CONNECT) {
                        accepted = event.peer;
                    }
                }
                Drain(host);
            },
            [&] { return accepted != nullptr; });
        return accepted;
    }
    ENetHost* relay = nullptr;
    std::vector<ENetHost*> peers;
};

std::pair<uint32_t, uint32_t> TimeoutOf(const ENetPeer& peer) {
    return {peer.timeoutMinimum, peer.timeoutMaximum};
}

}  // namespace

TEST(PeerTimeoutRelief, RelaxesEveryPeerWhileBehindThoseConnectingMeanwhileTooAndRestoresENetsOwn) {
    Hosts hosts;
    ASSERT_NE(hosts.relay, nullptr);
    ENetPeer* early = hosts.Connect();
    ASSERT_NE(early, nullptr);
    const std::pair<uint32_t, uint32_t> own{ENET_PEER_TIMEOUT_MINIMUM, ENET_PEER_TIMEOUT_MAXIMUM};
    const std::pair<uint32_t, uint32_t> relaxed{server::PeerTimeoutRelief::kRelaxedMinimumMs,
                                                server::PeerTimeoutRelief::kRelaxedMaximumMs};
    ASSERT_EQ(TimeoutOf(*early), own);

    server::PeerTimeoutRelief relief(*hosts.relay);
    relief.SetBehind(true);
    EXPECT_EQ(TimeoutOf(*early), relaxed);
    ENetPeer* late = hosts.Connect();
    ASSERT_NE(late, nullptr);
    relief.OnConnected(*late);
    EXPECT_EQ(TimeoutOf(*late), relaxed) << "a peer connecting while behind";

    relief.SetBehind(false);
    EXPECT_EQ(TimeoutOf(*early), own);
    EXPECT_EQ(TimeoutOf(*late), own);
    ENetPeer* after = hosts.Connect();
    ASSERT_NE(after, nullptr);
    relief.OnConnected(*after);
    EXPECT_EQ(TimeoutOf(*after), own);
}

// The relay is made behind by frames past a configured inbound budget, on a clock of the test's own.
TEST(PeerTimeoutRelief, TheRelaysTimeOutsAreRelaxedExactlyWhileItsLoopIsBehind) {
    server::RelayLimits limits;
    limits.load.inboundFramesPerSecond = 4;  // one frame a window of the meter
    int64_t now = 0;
    server::EnetRelayServer relay(limits, "", {}, [&] { return now; });
    ASSERT_TRUE(relay.Start("127.0.0.1", 0));
    RelayPlayer player(relay.Port(), "behind");
    const auto serviceBoth = [&] {
        relay.Service(0);
        player.client.Service();
    };
    ASSERT_TRUE(ServiceUntil(serviceBoth, [&] { return player.client.IsConnectedAndReady(); }));
    ASSERT_TRUE(player.client.CreateRoom("late", LocationRoom(1)));
    ASSERT_TRUE(ServiceUntil(serviceBoth, [&] { return player.client.InRoom(); }));
    EXPECT_FALSE(relay.TimeoutsRelaxed());

    now += server::LoopLoadMeter::kWindowMs;  // the window with the login and the room closes
    relay.Service(0);
    ASSERT_EQ(relay.Load().Level(), server::LoadLevel::Behind);
    EXPECT_TRUE(relay.TimeoutsRelaxed());

    now += server::LoopLoadMeter::kWindowMs;  // a quiet window: the loop has caught up
    relay.Service(0);
    ASSERT_LT(relay.Load().Level(), server::LoadLevel::Behind) << "busy at most, which takes no new rooms";
    EXPECT_FALSE(relay.TimeoutsRelaxed());
    EXPECT_TRUE(player.recorder.disconnects.empty());
}
