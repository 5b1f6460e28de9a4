#include <gtest/gtest.h>

#include "tests/multiplayer/RelayHarness.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::test;

TEST(RelayClient, ADroppedLinkInARoomEndsWithTheExceptionCause) {
    RelayHarness h;
    TestClient& a = h.InLocation("a", 1);
    TestClient& b = h.InLocation("b", 1);
    b.recorder.Clear();
    h.Drop(b);
    h.Settle();
    EXPECT_EQ(b.recorder.calls, (std::vector<std::string>{"disconnected:exception"}));
    EXPECT_EQ(static_cast<int>(DisconnectCause::Exception), 2);
    EXPECT_FALSE(b->InRoom());
    EXPECT_FALSE(b->IsConnected());
    EXPECT_TRUE(a.recorder.Saw("playerLeft:2"));

    ASSERT_TRUE(b->Connect("b")) << "a dropped client can connect again";
    h.Settle();
    EXPECT_TRUE(b->IsConnectedAndReady());
}

TEST(RelayClient, ASilentRelayTimesTheClientOut) {
    RelayHarness h;
    TestClient& a = h.InLocation("a", 1);
    h.relayFrozen = true;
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
    EXPECT_TRUE(a->CreateRoom("", LocationRoom(1)));
    h.Settle();
    EXPECT_FALSE(a->JoinRoom("other")) << "already in a room";
}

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
    std::vector<uint8_t> garbage{static_cast<uint8_t>(TypeOf<EventDelivery>()), 1, 99};
    h.hub.Send(std::span(&link, 1), Channel::Reliable, garbage);
    h.Settle();
    EXPECT_TRUE(a->InRoom());
    EXPECT_TRUE(a.recorder.events.empty());
}
