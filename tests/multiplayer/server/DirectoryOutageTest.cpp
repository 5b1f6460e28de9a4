// A relay whose shared directory cannot be reached, or forgot it: what its players and newcomers are told
// and find.
#include <gtest/gtest.h>

#include "tests/multiplayer/CuttableDirectory.h"
#include "tests/multiplayer/RelayHarness.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::test;
using server::DirectoryRoom;

namespace {

// One relay of a service, sharing a directory on the in-memory hub.
struct SharingRelay : RelayHarness {
    CuttableDirectory directory{[this] { return now; }};

    SharingRelay() {
        server::DirectoryMembership membership;
        membership.directory = &directory;
        membership.host = {"worker-1", "127.0.0.1:6001", 0, true};
        membership.heartbeatIntervalMs = 100;
        core.JoinDirectory(membership);
    }
};

}  // namespace

// During an outage a new location was refused as "name taken" and a friend's room as "not found",
// which told the player to do something else; it is the directory, and trying again soon works.
TEST(RelayCoreWithDirectory, RoomOperationsDuringAnOutageAreToldAsTheDirectoryUnreachable) {
    SharingRelay h;
    TestClient& owner = h.Connected("owner");
    owner->CreateRoom("party", LocationRoom(1));
    TestClient& guest = h.Connected("guest");
    guest->JoinRoom("party");
    TestClient& newcomer = h.Connected("newcomer");
    h.Settle();
    ASSERT_TRUE(owner->InRoom() && guest->InRoom());

    h.directory.cut = true;
    newcomer->JoinRandomRoom({{"map", Value(1)}}, 16);
    h.Settle();
    newcomer->CreateRoom("", LocationRoom(1));
    h.Settle();
    newcomer->CreateRoom("own", LocationRoom(1));
    h.Settle();
    newcomer->JoinRoom("party");
    h.Settle();
    EXPECT_EQ(newcomer.recorder.calls,
              (std::vector<std::string>{"connected", "joinRandomFailed:the room directory cannot be reached",
                                        "createFailed:the room directory cannot be reached",
                                        "createFailed:the room directory cannot be reached",
                                        "joinFailed:the room directory cannot be reached"}));

    owner->RaiseEvent(66, Value("on we play"));
    h.Settle();
    ASSERT_EQ(guest.recorder.events.size(), 1u) << "the room's own play needs no directory";

    h.directory.cut = false;
    newcomer->JoinRoom("party");
    h.Settle();
    EXPECT_TRUE(newcomer->InRoom()) << "once the directory answers the same choice works";
}

// The directory lost the relay's entries (an outage past their time-to-live) while its players played
// on: newcomers could never find those rooms again, nor friends their players.
TEST(RelayCoreWithDirectory, ARelayTheDirectoryForgotPublishesItsRoomsPlacesAndPlayersAgain) {
    SharingRelay h;
    TestClient& owner = h.Connected("owner");
    owner->CreateRoom("party", LocationRoom(1));
    h.Settle();
    TestClient& guest = h.Connected("guest");
    guest->JoinRoom("party");
    h.Settle();
    TestClient& idle = h.Connected("idle");
    ASSERT_TRUE(guest->InRoom());

    h.directory.RemoveHost("worker-1");
    ASSERT_FALSE(h.directory.FindRoom("party"));
    h.Settle(10);

    const std::optional<DirectoryRoom> party = h.directory.FindRoom("party");
    ASSERT_TRUE(party) << "the room is found again";
    EXPECT_EQ(party->placesTaken, 2) << "with its players' places";
    EXPECT_TRUE(party->isOpen && party->isVisible);
    const std::vector<server::Presence> found =
        h.directory.FindPresence({owner->LocalUserId(), guest->LocalUserId(), idle->LocalUserId()});
    EXPECT_EQ(found[0].roomName, "party");
    EXPECT_EQ(found[1].roomName, "party");
    EXPECT_TRUE(found[2].isOnline);

    TestClient& newcomer = h.Connected("newcomer");
    newcomer->JoinRandomRoom({{"map", Value(1)}}, 16);
    h.Settle();
    EXPECT_TRUE(newcomer->InRoom());
    EXPECT_EQ(newcomer->CurrentRoom().name, "party");
}

// Players who left during an outage shorter than the time-to-live kept their places in the directory, a
// room that emptied stayed listed (random joins were sent to a room that was gone) and a player who
// left stayed online: the free places drifted until rooms emptied. Once the directory answers again the
// relay puts its rooms back with their true places and removes what went meanwhile.
TEST(RelayCoreWithDirectory, AfterAShortOutageTheRelayPutsItsTruePlacesBackAndRemovesWhatWent) {
    SharingRelay h;
    TestClient& owner = h.Connected("owner");
    owner->CreateRoom("party", LocationRoom(1));
    h.Settle();
    TestClient& guest = h.Connected("guest");
    TestClient& leaver = h.Connected("leaver");
    TestClient& loner = h.Connected("loner");
    guest->JoinRoom("party");
    leaver->JoinRoom("party");
    loner->CreateRoom("solo", LocationRoom(2));
    h.Settle();
    ASSERT_TRUE(guest->InRoom() && leaver->InRoom() && loner->InRoom());
    ASSERT_EQ(h.directory.ReserveNamed("party").code, RoomErrorCode::Ok);  // a joiner on its way here
    h.directory.IssueTicket("joiner.secret", {"joiner", "worker-1", "party"}, 60000);
    ASSERT_EQ(h.directory.FindRoom("party")->placesTaken, 4);

    h.directory.cut = true;
    leaver->LeaveRoom();
    loner->Disconnect();
    h.Settle();
    ASSERT_EQ(h.directory.FindRoom("party")->placesTaken, 4) << "the directory was not told";
    h.directory.EndOutage();
    h.Settle(10);

    EXPECT_EQ(h.directory.FindRoom("party")->placesTaken, 3) << "the owner's, the guest's, the joiner's";
    EXPECT_FALSE(h.directory.FindRoom("solo")) << "emptied during the outage";
    EXPECT_FALSE(h.directory.FindPresence({loner->LocalUserId()})[0].isOnline);
    const server::Presence left = h.directory.FindPresence({leaver->LocalUserId()})[0];
    EXPECT_TRUE(left.isOnline && left.roomName.empty()) << "online, in no room";
}
