// The relay program under more load than it carries, over real ENet on loopback: storms of connections
// from one address, a kicked peer coming straight back, and in-limit peers that together exceed the
// relay's budget, with honest players playing throughout. Several loopback addresses (127.0.0.x) stand
// for several machines. Each relay runs one thread (--workers 0): the limits are those of one host.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "multiplayer/protocol/MessageCodec.h"
#include "tests/apps/relay/RelayProcess.h"
#include "tests/support/RelayPlayers.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::test;

namespace {

// Raw ENet peers from one loopback address of the test's choosing, as a hostile program would open them.
class AddressPeers {
public:
    AddressPeers(const char* source, size_t peers) {
        ENetAddress address{};
        enet_address_set_host(&address, source);
        _host = enet_host_create(&address, peers, kChannelCount, 0, 0);
    }
    ~AddressPeers() {
        if (_host != nullptr) {
            enet_host_destroy(_host);
        }
    }
    // Sends count connection requests to the relay at once.
    void Connect(uint16_t port, size_t count) {
        ENetAddress relay{};
        enet_address_set_host(&relay, "127.0.0.1");
        relay.port = port;
        for (size_t i = 0; i < count; ++i) {
            enet_host_connect(_host, &relay, kChannelCount, 0);
        }
        enet_host_flush(_host);
    }
    // Services the host: finishes handshakes, sends what was queued and reads what came.
    void Service() {
        ENetEvent event;
        while (enet_host_service(_host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                ++connected;
                lastConnected = event.peer;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                auto message =
                    DecodeMessage(std::span(event.packet->data, event.packet->dataLength), {}, nullptr);
                if (message && std::holds_alternative<DisconnectNotice>(*message)) {
                    notices.push_back(std::get<DisconnectNotice>(*message));
                }
                enet_packet_destroy(event.packet);
            }
        }
    }
    void Send(ENetPeer* peer, const Message& m) {
        const std::vector<uint8_t> frame = EncodeMessage(m);
        enet_peer_send(peer, 0, enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE));
    }

    int connected = 0;
    ENetPeer* lastConnected = nullptr;
    std::vector<DisconnectNotice> notices;

private:
    ENetHost* _host = nullptr;
};

}  // namespace

// 4,000 connections, or as many half-open handshakes, from one address once held every place of the
// relay; now one address holds only its share and a new player from elsewhere enters.
TEST(LoadControlOverEnet, AConnectionStormFromOneAddressLeavesTheRelayOpenToANewPlayer) {
    for (const bool halfOpen : {true, false}) {
        SCOPED_TRACE(halfOpen ? "half-open handshakes" : "finished connections");
        // 64 places in all, of which one address may hold 8.
        RelayProcess relay({"--workers", "0", "--max-peers", "48", "--max-connections-per-address", "8"});
        ASSERT_NE(relay.Port(), 0) << relay.Log();
        enet_initialize();
        AddressPeers storm("127.0.0.2", 300);
        storm.Connect(relay.Port(), 300);
        const auto stormFor = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < stormFor) {
            if (!halfOpen) {
                storm.Service();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        RelayPlayer newcomer(relay.Port(), "newcomer");
        auto service = [&] {
            newcomer.client.Service();
            if (!halfOpen) {
                storm.Service();
            }
        };
        ASSERT_TRUE(ServiceUntil(service, [&] { return newcomer.client.IsConnectedAndReady(); }))
            << relay.Log();
        newcomer.client.CreateRoom("", LocationRoom(1));
        EXPECT_TRUE(ServiceUntil(service, [&] { return newcomer.client.InRoom(); }));
        if (!halfOpen) {
            EXPECT_LE(storm.connected, 8 + 4) << "the address's share, and a few that came and went";
        }
        enet_deinitialize();
    }
}

// A peer kicked for flooding came straight back 66 times in 20 s; now its address is refused for a while
// and told how long, while the players already in their room play on and another address enters.
TEST(LoadControlOverEnet, AKickedPeersQuickReconnectsAreRefusedAndTheRoomPlaysOn) {
    RelayProcess relay({"--workers", "0", "--kick-refusal-ms", "60000", "--log-level", "debug"});
    ASSERT_NE(relay.Port(), 0) << relay.Log();
    RelayPlayer a(relay.Port(), "a");
    RelayPlayer b(relay.Port(), "b");
    auto players = [&] {
        a.client.Service();
        b.client.Service();
    };
    ASSERT_TRUE(ServiceUntil(
        players, [&] { return a.client.IsConnectedAndReady() && b.client.IsConnectedAndReady(); }));
    a.client.CreateRoom("room", LocationRoom(1));
    ASSERT_TRUE(ServiceUntil(players, [&] { return a.client.InRoom(); }));
    b.client.JoinRoom("room");
    ASSERT_TRUE(ServiceUntil(players, [&] { return b.client.InRoom(); }));

    enet_initialize();
    AddressPeers flooder("127.0.0.3", 8);
    flooder.Connect(relay.Port(), 1);
    auto all = [&] {
        players();
        flooder.Service();
    };
    ASSERT_TRUE(ServiceUntil(all, [&] { return flooder.connected == 1; }));
    flooder.Send(flooder.lastConnected, ProvenLogin("flooder"));
    for (int i = 0; i < 700; ++i) {
        flooder.Send(flooder.lastConnected, Ping{i});
    }
    ASSERT_TRUE(ServiceUntil(all, [&] { return !flooder.notices.empty(); }));
    EXPECT_EQ(flooder.notices[0].cause, DisconnectCause::KickedForLimits);
    for (int attempt = 2; attempt <= 4; ++attempt) {
        flooder.Connect(relay.Port(), 1);
        ASSERT_TRUE(ServiceUntil(all, [&] { return flooder.notices.size() == static_cast<size_t>(attempt); }))
            << relay.Log();
        EXPECT_EQ(flooder.notices.back().cause, DisconnectCause::KickedForLimits);
        EXPECT_NE(flooder.notices.back().message.find("refused"), std::string::npos)
            << flooder.notices.back().message;
    }

    RelayPlayer newcomer(relay.Port(), "newcomer");
    a.client.RaiseEvent(66, Value("still here"));
    ASSERT_TRUE(ServiceUntil(
        [&] {
            all();
            newcomer.client.Service();
        },
        [&] { return newcomer.client.IsConnectedAndReady() && !b.recorder.events.empty(); }));
    EXPECT_TRUE(a.recorder.disconnects.empty() && b.recorder.disconnects.empty());
    enet_deinitialize();
}

// 320 in-limit peers once saturated the relay's thread and the honest players' ratio fell to 0.098.
// Scaled down: a relay whose budget is 1,500 frames a second, 4 honest players at 10 events a second
// each, and 24 peers in rooms of their own at 150 a second each, under their own limit of 600 but
// together 2.4 times the budget. The excess is refused (a new room as "server full", frames past a
// fair share dropped); the honest players lose nothing.
TEST(LoadControlOverEnet, HonestPlayersKeepTheirEventsWhileInLimitPeersTogetherExceedTheBudget) {
    RelayProcess relay({"--workers", "0", "--inbound-budget", "1500", "--max-connections-per-address", "4095",
                        "--new-connections-per-second", "100000", "--new-connection-burst", "100000"});
    ASSERT_NE(relay.Port(), 0) << relay.Log();
    std::vector<std::unique_ptr<RelayPlayer>> honest;
    std::vector<std::unique_ptr<RelayPlayer>> load;
    auto serviceAll = [&] {
        for (auto& p : honest) {
            p->client.Service();
        }
        for (auto& p : load) {
            p->client.Service();
        }
    };
    for (int i = 0; i < 4; ++i) {
        RelayPlayer& p =
            *honest.emplace_back(std::make_unique<RelayPlayer>(relay.Port(), "honest-" + std::to_string(i)));
        ASSERT_TRUE(ServiceUntil(serviceAll, [&] { return p.client.IsConnectedAndReady(); }));
        i == 0 ? p.client.CreateRoom("honest", LocationRoom(1)) : p.client.JoinRoom("honest");
        ASSERT_TRUE(ServiceUntil(serviceAll, [&] { return p.client.InRoom(); }));
    }

    // The load peers enter rooms of their own while the relay is in time.
    constexpr int kLoadPeers = 24;
    for (int i = 0; i < kLoadPeers; ++i) {
        RelayPlayer& p =
            *load.emplace_back(std::make_unique<RelayPlayer>(relay.Port(), "load-" + std::to_string(i)));
        ASSERT_TRUE(ServiceUntil(serviceAll, [&] { return p.client.IsConnectedAndReady(); }));
        p.client.CreateRoom("", LocationRoom(2));
        ASSERT_TRUE(ServiceUntil(serviceAll, [&] { return p.client.InRoom(); }));
    }

    // Then every load peer sends at 150 a second, the honest ones at 10, each what is due by now.
    constexpr int kLoadPerSecond = 150;
    constexpr int kHonestPerSecond = 10;
    std::vector<int> sentByHonest(honest.size(), 0);
    std::vector<int> sentByLoad(load.size(), 0);
    const int64_t start = SteadyMs();
    auto send = [&](int64_t now) {
        for (size_t i = 0; i < honest.size(); ++i) {
            for (; sentByHonest[i] < (now - start) * kHonestPerSecond / 1000; ++sentByHonest[i]) {
                honest[i]->client.RaiseEvent(60, Value(sentByHonest[i]));
            }
        }
        for (size_t i = 0; i < sentByLoad.size(); ++i) {
            for (; sentByLoad[i] < (now - start) * kLoadPerSecond / 1000; ++sentByLoad[i]) {
                load[i]->client.RaiseEvent(67, Value(sentByLoad[i]));
            }
        }
    };
    RelayPlayer* latecomer = nullptr;  // wants a room of its own while the relay is past its budget
    RelayPlayer& leaver = *load[0];    // leaves its room right after a burst far past its share
    while (SteadyMs() < start + 2500) {
        const int64_t now = SteadyMs();
        if (leaver.client.InRoom() && now >= start + 1500) {
            for (int i = 0; i < 200; ++i) {
                leaver.client.RaiseEvent(67, Value(i));
            }
            leaver.client.LeaveRoom();
        }
        if (latecomer == nullptr && now >= start + 1000) {
            latecomer = load.emplace_back(std::make_unique<RelayPlayer>(relay.Port(), "latecomer")).get();
        }
        if (latecomer != nullptr && latecomer->client.IsConnectedAndReady() &&
            latecomer->recorder.calls.size() == 1) {
            latecomer->client.CreateRoom("", LocationRoom(3));
            latecomer->recorder.calls.push_back("asked");
        }
        send(now);
        serviceAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ServiceUntil(
        serviceAll, [] { return false; }, std::chrono::milliseconds(700));  // the last ones arrive

    ASSERT_NE(latecomer, nullptr);
    EXPECT_TRUE(latecomer->recorder.Saw("createFailed:server full"))
        << "past its budget the relay opens no new rooms\n"
        << relay.Log();
    EXPECT_TRUE(leaver.recorder.Saw("left")) << "a request is never shed with the traffic";
    EXPECT_NE(relay.Log().find("frames of peers over their fair share"), std::string::npos)
        << "the excess of the heavy senders was dropped\n"
        << relay.Log();
    for (size_t i = 0; i < honest.size(); ++i) {
        SCOPED_TRACE("honest player " + std::to_string(i));
        int expected = 0;
        for (size_t j = 0; j < honest.size(); ++j) {
            expected += j == i ? 0 : sentByHonest[j];
        }
        const double ratio = static_cast<double>(honest[i]->recorder.events.size()) / expected;
        EXPECT_GE(ratio, 0.99) << honest[i]->recorder.events.size() << " of " << expected;
        EXPECT_TRUE(honest[i]->recorder.disconnects.empty());
        EXPECT_TRUE(honest[i]->client.InRoom());
    }
}
