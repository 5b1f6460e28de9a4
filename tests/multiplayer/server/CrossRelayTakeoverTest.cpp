// A second login of one user on another relay of the service (another worker's front, another node).
#include <gtest/gtest.h>

#include "multiplayer/protocol/MessageCodec.h"
#include "multiplayer/server/InProcessRoomDirectory.h"
#include "tests/multiplayer/RelayHarness.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::test;

namespace {

// Two relays of one service on their own hubs, sharing a directory and one clock: a relay that hosts
// rooms, and the front of another node, which takes logins only.
struct TwoRelays {
    int64_t clock = 0;
    server::InProcessRoomDirectory directory{[this] { return clock; }};
    RelayHarness first;
    RelayHarness second;

    TwoRelays() {
        Join(first, "node-1", true);
        Join(second, "node-2-front", false);
    }
    void Join(RelayHarness& relay, const std::string& hostId, bool acceptsRooms) {
        server::DirectoryMembership membership;
        membership.directory = &directory;
        membership.host = {hostId, hostId + ":5055", 0, acceptsRooms};
        relay.core.JoinDirectory(membership);
    }
    void Settle(int frames = 12) {
        for (int i = 0; i < frames; ++i) {
            clock += 16;
            first.Step();
            second.Step();
        }
    }
};

}  // namespace

// The same player logging in again through another relay left the first session playing in its room
// under the same id until it timed out; now the newer login takes over, as on one relay, and the
// first session's place is kept for it.
TEST(RelayCoreWithDirectory, ASecondLoginOfAUserOnAnotherRelayTakesOverTheFirst) {
    TwoRelays relays;
    TestClient& first = relays.first.InLocation("alice", 1);
    TestClient& friendOfHers = relays.first.InLocation("bob", 1);
    relays.Settle();
    ASSERT_TRUE(first->InRoom());

    TestClient& again = relays.second.AddClient("alice");
    relays.Settle();
    EXPECT_TRUE(again->IsConnectedAndReady());
    EXPECT_EQ(first.recorder.disconnects, (std::vector<DisconnectCause>{DisconnectCause::DuplicateUserId}));
    EXPECT_TRUE(friendOfHers.recorder.Saw("away:1")) << "her place in the room is kept";
    EXPECT_TRUE(friendOfHers.recorder.disconnects.empty());
    EXPECT_EQ(relays.directory.FindPresence({again->LocalUserId()})[0].roomName, "")
        << "she is where the newer login is";

    server::PeerId raw = relays.first.hub.OpenLink();
    relays.first.hub.ConnectLink(raw);
    relays.Settle(2);
    ConnectRequest forged = ProvenLogin("guess");
    forged.userId = again->LocalUserId();
    relays.first.hub.SendOnLink(raw, Channel::Reliable, EncodeMessage(forged));
    relays.Settle();
    EXPECT_TRUE(again->IsConnectedAndReady()) << "a login without her secret takes nobody over";
    EXPECT_TRUE(again.recorder.disconnects.empty());
}

// The newest login came back to the first relay before that relay heard of the one in between: the
// newest must stay, and the one in between go.
TEST(RelayCoreWithDirectory, TheNewestOfThreeLoginsOnTwoRelaysStays) {
    TwoRelays relays;
    TestClient& first = relays.first.InLocation("alice", 1);
    TestClient& between = relays.second.AddClient("alice");
    for (int i = 0; i < 6; ++i) {
        relays.second.Step();
    }
    ASSERT_TRUE(between->IsConnectedAndReady());
    TestClient& newest = relays.first.AddClient("alice");
    relays.Settle();
    EXPECT_TRUE(newest->IsConnectedAndReady());
    EXPECT_TRUE(newest.recorder.disconnects.empty()) << "the newest login is not let go";
    EXPECT_EQ(first.recorder.disconnects, (std::vector<DisconnectCause>{DisconnectCause::DuplicateUserId}));
    EXPECT_EQ(between.recorder.disconnects, (std::vector<DisconnectCause>{DisconnectCause::DuplicateUserId}));
}
