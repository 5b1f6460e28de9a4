/*
 * Tests the client against an in-memory relay: lost links, silence, calls in the wrong state,
 * listeners that act during a callback, and places kept for dropped players. The rejoin window in
 * RelayLimits decides what a drop leads to. With a window of zero it ends in a disconnect; with a
 * longer one the client tries to reconnect, then either takes its place back or reports why it
 * could not. Time moves only through Step, so waits are limits on frames of 16 ms and not on real
 * time.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/multiplayer/RelayHarness.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::test;

namespace {

// A relay that keeps no places for dropped players.
server::RelayLimits NoKeptPlaces() {
    server::RelayLimits limits;
    limits.rejoinWindowMs = 0;
    return limits;
}

server::RelayLimits KeptFor(int64_t windowMs) {
    server::RelayLimits limits;
    limits.rejoinWindowMs = windowMs;
    return limits;
}

// Asks done before each step, so a condition that already holds costs no frame, and once more
// after the last. The default 600 frames are 9600 ms on the harness clock.
bool StepUntil(RelayHarness& h, const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames && !done(); ++i) {
        h.Step();
    }
    return done();
}

}  // namespace

TEST(RelayClient, ADroppedLinkInARoomEndsWithTheExceptionCause) {
    RelayHarness h(NoKeptPlaces());
    TestClient& a = h.InLocation("a", 1);
    TestClient& b = h.InLocation("b", 1);
    // Drops the lines of connecting and joining, so that the list below holds only what the drop
    // caused.
    b.recorder.Clear();
    h.Drop(b);
    h.Settle();
    EXPECT_EQ(b.recorder.calls, (std::vector<std::string>{"disconnected:exception"}));
    // Pins the number as well as the name, so a reordered enum fails here.
    EXPECT_EQ(static_cast<int>(DisconnectCause::Exception), 2);
    EXPECT_FALSE(b->InRoom());
    EXPECT_FALSE(b->IsConnected());
    // The number is 2 because b joined after a, who created the room.
    EXPECT_TRUE(a.recorder.Saw("playerLeft:2"));

    ASSERT_TRUE(b->Connect("b")) << "a dropped client can connect again";
    h.Settle();
    EXPECT_TRUE(b->IsConnectedAndReady());
}

TEST(RelayClient, ASilentRelayTimesTheClientOut) {
    RelayHarness h(NoKeptPlaces());
    TestClient& a = h.InLocation("a", 1);
    h.relayFrozen = true;
    // 700 frames are 11200 ms, enough to pass the 10000 ms checked below. The clock starts at 288
    // ms, as InLocation settled three times. The last check shows that the client did not give up
    // too early.
    for (int i = 0; i < 700 && a->IsConnected(); ++i) {
        h.Step();
    }
    EXPECT_EQ(a.recorder.disconnects, (std::vector<DisconnectCause>{DisconnectCause::ServerTimeout}));
    EXPECT_GE(h.now, 10000);
}

TEST(RelayClient, DisconnectIsReportedFromTheNextService) {
    RelayHarness h;
    TestClient& a = h.InLocation("a", 1);
    TestClient& b = h.InLocation("b", 1);
    b.recorder.Clear();
    ASSERT_TRUE(b->Disconnect());
    EXPECT_TRUE(b.recorder.calls.empty()) << "callbacks come only from Service()";
    h.Settle();
    EXPECT_EQ(b.recorder.calls, (std::vector<std::string>{"disconnected:disconnect by client"}));
    EXPECT_TRUE(a.recorder.Saw("playerLeft:2"));
}

// Leads one client through connecting, ready, request under way and in a room. A call outside its
// state returns false at once, so these refusals need no step in between.
TEST(RelayClient, OperationsOutsideTheirStateAreRefused) {
    RelayHarness h;
    TestClient& a = h.AddClient("a");
    EXPECT_FALSE(a->Connect("a")) << "already connecting";
    EXPECT_FALSE(a->JoinRandomRoom({})) << "not yet accepted";
    EXPECT_FALSE(a->IsConnectedAndReady());
    h.Settle();
    EXPECT_TRUE(a->IsConnectedAndReady());
    EXPECT_FALSE(a->RaiseEvent(1, Value(1))) << "not in a room";
    EXPECT_FALSE(a->LeaveRoom());
    EXPECT_FALSE(a->Instantiate("Player", {}, {}));
    ASSERT_TRUE(a->JoinRandomRoom({}));
    EXPECT_FALSE(a->IsConnectedAndReady()) << "a join is under way";
    EXPECT_FALSE(a->CreateRoom("", LocationRoom(1))) << "one room request at a time";
    h.Settle();
    EXPECT_TRUE(a.recorder.Saw("joinRandomFailed:no match"));
    // The failed join has ended the pending request, so a new one is accepted.
    EXPECT_TRUE(a->CreateRoom("", LocationRoom(1)));
    h.Settle();
    EXPECT_FALSE(a->JoinRoom("other")) << "already in a room";
}

// One listener removes itself while the client is calling its listeners, and the other starts a
// new request from inside a callback. The client has to stand both.
TEST(RelayClient, AListenerMayRemoveItselfAndAnotherMayCallBack) {
    RelayHarness h;
    struct OneShot : client::IRelayListener {
        client::RelayClient* client = nullptr;
        int heard = 0;
        void OnConnectedToMaster() override {
            ++heard;
            client->RemoveListener(this);
        }
    } oneShot;
    struct Creator : client::IRelayListener {
        client::RelayClient* client = nullptr;
        void OnJoinRandomFailed(RoomErrorCode, const std::string&) override {
            client->CreateRoom("", LocationRoom(3));
        }
    } creator;
    TestClient& a = h.AddClient("a");
    // Set before the first step, because the callbacks use these pointers.
    oneShot.client = creator.client = a.client.get();
    a->AddListener(&oneShot);
    a->AddListener(&creator);
    h.Settle();
    a->JoinRandomRoom({{"map", Value(3)}});
    h.Settle();
    EXPECT_TRUE(a->InRoom()) << "a failed random join answered by creation from inside the callback";
    a->LeaveRoom();
    h.Settle();
    EXPECT_EQ(oneShot.heard, 1);
}

TEST(RelayClient, AMalformedFrameFromTheRelayIsDroppedAndTheLinkGoesOn) {
    RelayHarness h;
    TestClient& a = h.InLocation("a", 1);
    server::PeerId link = a.transport->Link();
    // The first byte is a real message type, so it is the body that fails to decode and not the
    // type.
    std::vector<uint8_t> garbage{static_cast<uint8_t>(TypeOf<EventDelivery>()), 1, 99};
    // Sent through the hub straight to the client's link, past the relay core.
    h.hub.Send(std::span(&link, 1), Channel::Reliable, garbage);
    h.Settle();
    EXPECT_TRUE(a->InRoom());
    EXPECT_TRUE(a.recorder.events.empty());
}

TEST(RelayClient, ADroppedPlayerTakesItsKeptPlaceBack) {
    RelayHarness h;
    TestClient& a = h.InLocation("a", 1);
    TestClient& b = h.InLocation("b", 1);
    b->Instantiate("Player", {1, 0, 1}, {});
    h.Settle();
    // Read from a's record, as a saw b's object appear. If nothing arrived, at throws and the test
    // fails there.
    const int32_t avatar = a.recorder.created.at(0).viewId;
    b->Rpc(avatar, "SetPlayerModel", RpcTarget::All, {Value(3)}, true);
    h.Settle();
    // Needed for the counts further down: what b has in created and rpcs after this can come only
    // from the replay at its rejoin.
    a.recorder.Clear();
    b.recorder.Clear();

    h.Drop(b);
    h.Settle();
    EXPECT_TRUE(a.recorder.Saw("away:2")) << "the others see the player away";
    EXPECT_TRUE(a->CurrentRoom().Player(2)->away);
    EXPECT_TRUE(b.recorder.Saw("connectionLost"));
    EXPECT_TRUE(b->IsReconnecting());
    EXPECT_FALSE(b->InRoom());
    EXPECT_TRUE(b.recorder.disconnects.empty()) << "no disconnect while the place waits";

    ASSERT_TRUE(StepUntil(h, [&] { return b->InRoom(); }));
    // Entry 0 is "connectionLost", so the first attempt is entry 1.
    EXPECT_EQ(b.recorder.calls.at(1), "attempt:1");
    EXPECT_TRUE(b.recorder.Saw("rejoined"));
    // A rejoin has its own callback, so game code that sets up a new room on "joined" does not run
    // again.
    EXPECT_FALSE(b.recorder.Saw("joined"));
    EXPECT_FALSE(b.recorder.Saw("load:1")) << "the rejoiner keeps its scene";
    EXPECT_EQ(b->LocalActorNumber(), 2) << "the same actor number";
    EXPECT_FALSE(b->IsReconnecting());
    h.Settle();
    EXPECT_TRUE(a.recorder.Saw("back:2"));
    EXPECT_FALSE(a.recorder.Saw("playerLeft:2"));
    EXPECT_TRUE(a.recorder.destroyed.empty()) << "the avatar stayed in the room";
    EXPECT_FALSE(a->CurrentRoom().Player(2)->away);
    ASSERT_EQ(b.recorder.created.size(), 1u) << "the room's objects are replayed to the rejoiner";
    EXPECT_EQ(b.recorder.created[0].viewId, avatar);
    ASSERT_EQ(b.recorder.rpcs.size(), 1u);
    EXPECT_EQ(b.recorder.rpcs[0].method, "SetPlayerModel");

    h.Drop(b);  // a second drop takes the fresh ticket of the rejoin
    ASSERT_TRUE(StepUntil(h, [&] { return b.recorder.calls.back() == "rejoined"; }));
    EXPECT_EQ(b->LocalActorNumber(), 2);
}

// The window is 2000 ms. Freezing a before the drop keeps it from taking its place back, so b sees
// both stages: first a away, then a gone.
TEST(RelayClient, AwayMasterHandsOnAndAPlaceNotTakenBackInTimeGoesEverywhere) {
    RelayHarness h(KeptFor(2000));
    TestClient& a = h.InLocation("a", 1);
    TestClient& b = h.InLocation("b", 1);
    a->Instantiate("Player", {}, {});
    h.Settle();
    a.frozen = true;  // its process hangs: nothing of it runs until the place is gone
    h.Drop(a);
    h.Settle();
    EXPECT_TRUE(b.recorder.Saw("away:1"));
    EXPECT_TRUE(b->IsMasterClient()) << "an away master hands on at once";
    // 200 frames are 3200 ms, which leaves room beyond the 2000 ms window.
    ASSERT_TRUE(StepUntil(
        h, [&] { return b.recorder.Saw("playerLeft:1"); }, 200));
    EXPECT_EQ(b.recorder.destroyed.size(), 1u) << "the kept avatar goes with the place";

    // Running again, a notices the loss, reconnects and is told that its place is gone. The relay
    // did answer, so a ends up connected but out of the room.
    a.frozen = false;
    ASSERT_TRUE(StepUntil(h, [&] { return a.recorder.Saw("rejoinFailed:place gone"); }));
    EXPECT_TRUE(a->IsConnectedAndReady()) << "on the service again, out of the room";
    EXPECT_FALSE(a->InRoom());
}

TEST(RelayClient, AReconnectionThatCannotReachTheRelayGivesUpAtTheWindow) {
    RelayHarness h(KeptFor(3000));
    TestClient& a = h.InLocation("a", 1);
    h.relayFrozen = true;
    // Silence is noticed only after about 10000 ms, and 800 frames give 12800 ms.
    ASSERT_TRUE(StepUntil(
        h, [&] { return a.recorder.Saw("connectionLost"); }, 800));
    const int64_t lostAt = h.now;
    ASSERT_TRUE(StepUntil(
        h, [&] { return a.recorder.Saw("rejoinFailed:timed out"); }, 400));
    // The window is 3000 ms; the other 100 ms allow for about six frames of delay.
    EXPECT_LE(h.now - lostAt, 3100);
    EXPECT_TRUE(a.recorder.Saw("attempt:1"));
    // One disconnect is reported, when the client gives up and not when the link is lost, and its
    // cause is that of the failed attempts.
    EXPECT_EQ(a.recorder.disconnects, (std::vector<DisconnectCause>{DisconnectCause::ConnectFailed}));
    EXPECT_FALSE(a->IsReconnecting());
}

// The relay is frozen before the client is added, so no link ever stands. The cause is therefore
// ConnectFailed, where an established link that falls silent gives ServerTimeout. The limit of 400
// frames is 6400 ms.
TEST(RelayClient, AConnectionTheRelayNeverAnswersFailsWithinTheTimeOut) {
    RelayHarness h;
    h.relayFrozen = true;
    TestClient& a = h.AddClient("a");
    ASSERT_TRUE(StepUntil(
        h, [&] { return !a.recorder.disconnects.empty(); }, 400));
    EXPECT_EQ(a.recorder.disconnects, (std::vector<DisconnectCause>{DisconnectCause::ConnectFailed}));
}
