/*
 * Runs a real relay server on its own thread and lets client players talk to it over loopback.
 * Since everything arrives asynchronously, a step is followed by ServiceUntil with the condition
 * the next step relies on, and results are read only after that wait. The first test follows a
 * room from login to the relay's stop; the second overfills one player's send queue and follows
 * that player out of the room and back.
 */
#include <gtest/gtest.h>

#include "multiplayer/server/EnetRelayServer.h"
#include "tests/support/RelayPlayers.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::test;

TEST(EnetRelayServer, TwoClientsMeetInARoomAndExchangeAnEventOverLoopback) {
    server::EnetRelayServer relay({}, "", {});
    // Port 0 lets the system pick a free port, so parallel runs do not collide; the players need
    // the number from Port(), which is known only after Start.
    ASSERT_TRUE(relay.Start("127.0.0.1", 0));
    ASSERT_NE(relay.Port(), 0);
    ASSERT_TRUE(relay.RunOnThread());

    RelayPlayer a(relay.Port());
    RelayPlayer b(relay.Port());
    ASSERT_TRUE(a.client.Connect("enet-a"));
    ASSERT_TRUE(b.client.Connect("enet-b"));
    ASSERT_TRUE(ServiceUntil(
        {&a, &b}, [&] { return a.client.IsConnectedAndReady() && b.client.IsConnectedAndReady(); }));

    ASSERT_TRUE(a.client.CreateRoom("loopback", LocationRoom(1)));
    ASSERT_TRUE(ServiceUntil({&a, &b}, [&] { return a.client.InRoom(); }));
    ASSERT_TRUE(b.client.JoinRoom("loopback"));
    // Waits for both views, as b may be in the room before a has heard of it.
    ASSERT_TRUE(ServiceUntil({&a, &b}, [&] { return b.client.InRoom() && a.recorder.Saw("entered:2"); }));

    ASSERT_TRUE(a.client.RaiseEvent(66, Value(ValueArray{Value("hello over UDP")})));
    ASSERT_TRUE(a.client.Instantiate("Player", {}, {}));
    ASSERT_TRUE(
        ServiceUntil({&a, &b}, [&] { return !b.recorder.events.empty() && !a.recorder.created.empty(); }));
    EXPECT_EQ(b.recorder.events[0].sender, 1);
    EXPECT_EQ(*b.recorder.events[0].content.At(0), Value("hello over UDP"));

    // State goes on the unreliable channel; on loopback it arrives.
    ObjectState state{{1, 2, 3}, {}, {Value(1.0f)}};
    // The state is sent again on each check, because a datagram lost on the unreliable channel is
    // not repeated.
    ASSERT_TRUE(ServiceUntil({&a, &b}, [&] {
        a.client.SendState(a.recorder.created[0].viewId, state);
        return !b.recorder.states.empty();
    }));
    EXPECT_EQ(b.recorder.states[0].second.position, (Vector3{1, 2, 3}));

    b.client.Disconnect();
    EXPECT_TRUE(ServiceUntil({&a, &b}, [&] { return a.recorder.Saw("playerLeft:2"); }))
        << "the relay hears the hang-up without waiting for a time-out";
    relay.Stop();
    EXPECT_TRUE(ServiceUntil({&a}, [&] { return !a.client.IsConnected(); }));
    EXPECT_TRUE(a.client.IsReconnecting()) << "a relay that stops may come back: the client tries again";
    EXPECT_TRUE(a.recorder.disconnects.empty());
}

// A player whose link cannot take what its room sends once made the relay hold ever more; now it is
// dropped when its queue is full, keeps its place, and comes back by itself.
TEST(EnetRelayServer, APlayerWhoseQueueIsFullIsDroppedAndRejoinsWhileTheRoomGoesOn) {
    server::RelayLimits limits;
    // The bound must stay well below the 300 messages sent later, or the queue would never fill.
    limits.load.maxQueuedPerPeer = 64;
    server::EnetRelayServer relay(limits, "", {});
    ASSERT_TRUE(relay.Start("127.0.0.1", 0));
    ASSERT_TRUE(relay.RunOnThread());
    RelayPlayer a(relay.Port());
    RelayPlayer slow(relay.Port());
    ASSERT_TRUE(a.client.Connect("a") && slow.client.Connect("slow"));
    ASSERT_TRUE(ServiceUntil(
        {&a, &slow}, [&] { return a.client.IsConnectedAndReady() && slow.client.IsConnectedAndReady(); }));
    a.client.CreateRoom("queue", LocationRoom(1));
    ASSERT_TRUE(ServiceUntil({&a, &slow}, [&] { return a.client.InRoom(); }));
    slow.client.JoinRoom("queue");
    ASSERT_TRUE(
        ServiceUntil({&a, &slow}, [&] { return slow.client.InRoom() && a.recorder.Saw("entered:2"); }));

    // The slow player stops acknowledging while a sends it 300 kB, far past its window and the bound.
    const Value kilobyte(std::string(1000, 'x'));
    for (int i = 0; i < 300; ++i) {
        a.client.RaiseEvent(60, kilobyte);
    }
    // Only a is serviced here, and that is what makes the other player slow: its client does not
    // run, so nothing is acknowledged. It sees "away" and not "playerLeft" because the place is
    // kept.
    EXPECT_TRUE(ServiceUntil({&a}, [&] { return a.recorder.Saw("away:2"); })) << "the relay let it go";
    // Now both are serviced, so the slow client can notice its dead link and rejoin.
    EXPECT_TRUE(ServiceUntil({&a, &slow}, [&] { return slow.recorder.Saw("rejoined"); }))
        << "its link failed, so it came back to its kept place";
    EXPECT_TRUE(a.recorder.Saw("back:2"));
    EXPECT_TRUE(a.client.InRoom() && a.recorder.disconnects.empty());
    relay.Stop();
    // Exactly one: neither the sender nor the rejoined player was dropped as well.
    EXPECT_EQ(relay.Shed().peersDroppedForQueue, 1u) << "counted for the operator's metrics";
}
