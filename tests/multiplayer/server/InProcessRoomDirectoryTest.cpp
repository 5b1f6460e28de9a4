/*
 * Pins down the rules of the in-memory directory that relays share: which room a reservation gets,
 * how places are counted, and when hosts, tickets and presence lapse. The fixture owns the clock,
 * so a test lets time pass by setting now, and the directory sees it on its next call. Two hosts,
 * w1 and w2, are registered before each test, and rooms are claimed in their names. Most checks
 * come down to placesTaken, which reservations raise and releases, expired tickets or a restore
 * bring back.
 */
#include <gtest/gtest.h>

#include "multiplayer/server/InProcessRoomDirectory.h"
#include "tests/multiplayer/server/RestoreRaceContract.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::server;

namespace {

constexpr int64_t kTtl = 3000;

struct InProcessRoomDirectoryTest : ::testing::Test {
    int64_t now = 0;
    // The directory reads the clock through this lambda, so now has to be declared before it to be
    // initialised first.
    InProcessRoomDirectory directory{[this] { return now; }};

    void SetUp() override {
        directory.Heartbeat({"w1", "127.0.0.1:6001", 0, true}, kTtl);
        directory.Heartbeat({"w2", "127.0.0.1:6002", 0, true}, kTtl);
    }
    // The claim starts with one place taken, the creator's, so a room with max 3 has two left. A
    // failed ASSERT here leaves only this helper, and the test goes on.
    void Room(const std::string& name, const std::string& host, int32_t map, uint8_t max = 16) {
        ASSERT_TRUE(directory.ClaimRoom({name, host, {{"map", Value(map)}}, true, true, max, 1, 0}));
    }
};

}  // namespace

TEST_F(InProcessRoomDirectoryTest, RandomReservationsFillTheOldestRoomFirstAndNeverOverfill) {
    Room("a", "w1", 1, 3);
    Room("b", "w2", 1, 3);
    Room("other", "w1", 2, 3);
    std::vector<std::string> got;
    // Rooms a and b have two free places each, so five tries give a, a, b, b and then none; the
    // room with map 2 is never offered.
    for (int i = 0; i < 5; ++i) {
        Reservation r = directory.ReserveRandom({{"map", Value(1)}}, 0);
        got.push_back(r.code == RoomErrorCode::Ok ? r.room.name : "none");
    }
    EXPECT_EQ(got, (std::vector<std::string>{"a", "a", "b", "b", "none"}));
    EXPECT_EQ(directory.ReserveRandom({{"map", Value(int64_t{2})}}, 0).code, RoomErrorCode::NoMatch)
        << "the type of a lobby property counts, as in the lobby of one relay";
    directory.ReleasePlace("a");
    // The second argument asks for a room of that size and 0 accepts any size: 3 finds room a,
    // while 4 finds nothing although the map 2 room still has places.
    EXPECT_EQ(directory.ReserveRandom({{"map", Value(1)}}, 3).room.name, "a");
    EXPECT_EQ(directory.ReserveRandom({{"map", Value(2)}}, 4).code, RoomErrorCode::NoMatch);
}

TEST_F(InProcessRoomDirectoryTest, NamedReservationsTellWhyTheyFail) {
    Room("full", "w1", 1, 1);
    ASSERT_TRUE(directory.ClaimRoom({"closed", "w2", {}, false, true, 4, 1, 0}));
    ASSERT_TRUE(directory.ClaimRoom({"hidden", "w2", {}, true, false, 4, 1, 0}));
    EXPECT_EQ(directory.ReserveNamed("nowhere").code, RoomErrorCode::NotFound);
    EXPECT_EQ(directory.ReserveNamed("full").code, RoomErrorCode::Full);
    EXPECT_EQ(directory.ReserveNamed("closed").code, RoomErrorCode::Closed);
    Reservation hidden = directory.ReserveNamed("hidden");
    EXPECT_EQ(hidden.code, RoomErrorCode::Ok) << "an invisible room is joined by its name";
    EXPECT_EQ(hidden.room.hostId, "w2");
    // The returned room already counts the place just reserved: the creator's and this one.
    EXPECT_EQ(hidden.room.placesTaken, 2);
    EXPECT_FALSE(directory.ClaimRoom({"hidden", "w1", {}, true, true, 4, 1, 0})) << "a name is claimed once";
}

TEST_F(InProcessRoomDirectoryTest, RoomsOfAHostWhoseHeartbeatStoppedAreGoneAndTheirNamesFree) {
    Room("a", "w1", 1);
    Room("b", "w2", 1);
    directory.SetPresence("u1", "w1", "a");
    // Renewed at 2999, w2 lives on, while w1, last heard at 0, is past its 3000 when the clock
    // shows 3001.
    now = kTtl - 1;
    directory.Heartbeat({"w2", "127.0.0.1:6002", 0, true}, kTtl);
    now = kTtl + 1;
    EXPECT_FALSE(directory.FindRoom("a"));
    EXPECT_TRUE(directory.FindRoom("b"));
    // Room a is older and would have come first, so getting b shows that a lapsed host's rooms are
    // passed over.
    EXPECT_EQ(directory.ReserveRandom({{"map", Value(1)}}, 0).room.name, "b");
    EXPECT_FALSE(directory.FindPresence({"u1"})[0].isOnline);
    ASSERT_EQ(directory.LiveHosts().size(), 1u);
    EXPECT_TRUE(directory.ClaimRoom({"a", "w2", {}, true, true, 4, 1, 0}));
    EXPECT_EQ(directory.FindRoom("a")->hostId, "w2");
}

TEST_F(InProcessRoomDirectoryTest, TheLeastLoadedHostHasTheFewestRoomsAndAcceptsThem) {
    // The front has no rooms at all, fewer than the others, and must still not be chosen, because
    // it does not accept any.
    directory.Heartbeat({"front", "127.0.0.1:6000", 0, false}, kTtl);
    EXPECT_EQ(directory.LeastLoadedHost()->id, "w1") << "ties go to the lowest id";
    Room("a", "w1", 1);
    EXPECT_EQ(directory.LeastLoadedHost()->id, "w2");
    Room("b", "w2", 1);
    // Both hosts hold one room now, so the reported load decides, 9 against 0.
    directory.Heartbeat({"w1", "127.0.0.1:6001", 9, true}, kTtl);
    EXPECT_EQ(directory.LeastLoadedHost()->id, "w2") << "equal rooms: the lower reported load";
    // The fifth field caps the host's rooms. With one room and a cap of 1, w2 is out despite its
    // lower load, and a direct claim on it is refused too.
    directory.Heartbeat({"w2", "127.0.0.1:6002", 0, true, 1}, kTtl);
    EXPECT_EQ(directory.LeastLoadedHost()->id, "w1") << "w2 holds as many rooms as it can take";
    EXPECT_FALSE(directory.ClaimRoom({"c", "w2", {}, true, true, 16, 1, 0}))
        << "a placement that came second";
    directory.Heartbeat({"w2", "127.0.0.1:6002", 0, true}, kTtl);
    directory.RemoveHost("w1");
    directory.RemoveHost("w2");
    EXPECT_FALSE(directory.LeastLoadedHost()) << "a front takes no rooms";
    EXPECT_FALSE(directory.FindRoom("a"));
}

TEST_F(InProcessRoomDirectoryTest, ATicketIsRedeemedOnceWithItsSecretAndAnUnusedOneGivesItsPlaceBack) {
    Room("a", "w1", 1, 2);
    ASSERT_EQ(directory.ReserveNamed("a").code, RoomErrorCode::Ok);
    // The reservation took the place and the ticket only carries it. Redeeming therefore leaves
    // the room full, and the place comes back through ReleasePlace or the ticket's expiry.
    directory.IssueTicket("id1.secret1", {"u1", "w1", "a"}, 1000);
    // Three near misses: one letter in another case, no secret part, and a right secret under
    // another id.
    EXPECT_FALSE(directory.RedeemTicket("id1.secreT1"));
    EXPECT_FALSE(directory.RedeemTicket("id1"));
    EXPECT_FALSE(directory.RedeemTicket("other.secret1"));
    auto grant = directory.RedeemTicket("id1.secret1");
    ASSERT_TRUE(grant) << "a wrong secret leaves the ticket to its holder";
    EXPECT_EQ(grant->userId, "u1");
    EXPECT_EQ(grant->roomName, "a");
    EXPECT_FALSE(directory.RedeemTicket("id1.secret1")) << "once only";

    EXPECT_EQ(directory.ReserveNamed("a").code, RoomErrorCode::Full);
    directory.ReleasePlace("a");
    ASSERT_EQ(directory.ReserveNamed("a").code, RoomErrorCode::Ok);
    directory.IssueTicket("id2.secret2", {"u2", "w1", "a"}, 1000);
    // Issued at 0 for 1000, the ticket counts as expired at exactly 1000.
    now = 1000;
    directory.ReleaseExpiredTickets("w2");
    EXPECT_EQ(directory.FindRoom("a")->placesTaken, 2) << "only the host of the room sweeps its tickets";
    directory.ReleaseExpiredTickets("w1");
    EXPECT_EQ(directory.FindRoom("a")->placesTaken, 1);
    EXPECT_FALSE(directory.RedeemTicket("id2.secret2"));
}

TEST_F(InProcessRoomDirectoryTest, PresenceIsKeptByTheHostThatSetItLast) {
    directory.SetPresence("u1", "w1", "");
    directory.SetPresence("u1", "w2", "a");
    // A clear from w1 that comes after w2 took the user over must not put the user offline.
    directory.ClearPresence("u1", "w1");
    std::vector<Presence> found = directory.FindPresence({"u1", "nobody"});
    // There is one answer per id asked, in the same order, with unknown users as offline entries;
    // callers can index it by position.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(found[0].isOnline);
    EXPECT_EQ(found[0].roomName, "a");
    EXPECT_FALSE(found[1].isOnline);
    directory.ClearPresence("u1", "w2");
    EXPECT_FALSE(directory.FindPresence({"u1"})[0].isOnline);
}

// The room a ticket was for emptied and a new room took its name: the late ticket's place must not
// come off the new room (it emptied it, and the room vanished from the directory with its players in).
TEST_F(InProcessRoomDirectoryTest, AnExpiredTicketGivesItsPlaceBackOnlyToTheRoomItWasFor) {
    // An expired ticket can come to light in two ways, a late redeem or the host's sweep, and both
    // must leave the new room alone.
    for (const bool redeemedLate : {false, true}) {
        SCOPED_TRACE(redeemedLate ? "redeemed too late" : "swept by the host");
        Room("a", "w1", 1);
        ASSERT_EQ(directory.ReserveNamed("a").code, RoomErrorCode::Ok);
        directory.IssueTicket("late.secret", {"u1", "w1", "a"}, 1000);
        directory.RemoveRoom("a");
        // The new room has the same name and host as the old one, so neither can tell the ticket
        // which room it was for. Giving the place back here would take the count from 1 to 0.
        Room("a", "w1", 1);
        now += 1000;
        if (redeemedLate) {
            EXPECT_FALSE(directory.RedeemTicket("late.secret"));
        } else {
            directory.ReleaseExpiredTickets("w1");
        }
        ASSERT_TRUE(directory.FindRoom("a"));
        EXPECT_EQ(directory.FindRoom("a")->placesTaken, 1);
        directory.RemoveRoom("a");
        directory.Heartbeat({"w1", "127.0.0.1:6001", 0, true}, kTtl);
    }
}

// A host whose entries were lost heard nothing of it, so it never published its rooms again.
TEST_F(InProcessRoomDirectoryTest, AHeartbeatTellsAHostTheDirectoryHadForgottenIt) {
    Room("a", "w1", 1);
    // Renewed means the directory still had the host; Registered means it did not, whether the
    // host lapsed, was removed or is new, and that is the host's cue to publish its rooms again.
    EXPECT_EQ(directory.Heartbeat({"w1", "127.0.0.1:6001", 0, true}, kTtl), HostRenewal::Renewed);
    now = kTtl + 1;
    EXPECT_EQ(directory.Heartbeat({"w1", "127.0.0.1:6001", 0, true}, kTtl), HostRenewal::Registered);
    EXPECT_FALSE(directory.FindRoom("a")) << "what it had went with its time-to-live";
    directory.RemoveHost("w1");
    EXPECT_EQ(directory.Heartbeat({"w1", "127.0.0.1:6001", 0, true}, kTtl), HostRenewal::Registered);
    EXPECT_EQ(directory.Heartbeat({"new", "127.0.0.1:6003", 0, true}, kTtl), HostRenewal::Registered);
}

TEST_F(InProcessRoomDirectoryTest, ALoginOnAnotherHostDisplacesTheUserOnceFromTheHostItIsOn) {
    directory.SetPresence("u1", "w1", "a");
    directory.DisplaceUser("u1", "w1");
    directory.DisplaceUser("nobody", "w2");
    EXPECT_TRUE(directory.TakeDisplacedUsers("w1").empty()) << "a login on its own host is its own affair";
    // The user's presence is on w1, so a login on w2 leaves the notice for w1 to collect. Taking
    // the list empties it, and w2, where the newer login is, gets none.
    directory.DisplaceUser("u1", "w2");
    EXPECT_EQ(directory.TakeDisplacedUsers("w1"), (std::vector<std::string>{"u1"}));
    EXPECT_TRUE(directory.TakeDisplacedUsers("w1").empty()) << "told once";
    EXPECT_TRUE(directory.TakeDisplacedUsers("w2").empty());
}

// After an outage a host puts its rooms back as it holds them: the places it holds plus those of the
// tickets still out to the room (a joiner on its way), whatever the directory had counted meanwhile.
TEST_F(InProcessRoomDirectoryTest,
       ARestoredRoomHasTheHostsPlacesAndTheTicketsStillOutAndOnlyItsHostRestoresIt) {
    // One place for the creator and four reserved make 5, but only one of the four gets a ticket.
    // The host then reports 2 places, and the restore gives 2 + 1 = 3 instead of the old 5.
    Room("a", "w1", 1, 8);
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(directory.ReserveNamed("a").code, RoomErrorCode::Ok);
    }
    directory.IssueTicket("on-its-way.secret", {"u1", "w1", "a"}, 30000);
    ASSERT_EQ(directory.FindRoom("a")->placesTaken, 5);
    // The host's copy also differs in its map and is closed, which shows that a restore replaces
    // these fields and not just the count.
    const DirectoryRoom held{"a", "w1", {{"map", Value(2)}}, false, true, 8, 2, 0};
    EXPECT_TRUE(directory.RestoreRoom(held));
    std::optional<DirectoryRoom> restored = directory.FindRoom("a");
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->placesTaken, 3);
    EXPECT_FALSE(restored->isOpen);
    EXPECT_EQ(restored->lobbyProperties, (Properties{{"map", Value(2)}}));
    EXPECT_EQ(directory.ReserveRandom({{"map", Value(2)}}, 0).code, RoomErrorCode::NoMatch) << "closed now";

    EXPECT_FALSE(directory.RestoreRoom({"a", "w2", {}, true, true, 8, 1, 0})) << "another host's room";
    EXPECT_EQ(directory.FindRoom("a")->hostId, "w1");
    // No room of this name was claimed before, so the restore acts as a claim and takes over the
    // host's 2 places as they are.
    EXPECT_TRUE(directory.RestoreRoom({"gone", "w2", {}, true, true, 8, 2, 0}));
    EXPECT_EQ(directory.FindRoom("gone")->placesTaken, 2) << "a room the directory lost is claimed again";
}

TEST_F(InProcessRoomDirectoryTest, ARestoreKeepsAPlaceAnotherFrontReservedAndTicketsAfterIt) {
    // The checks are in a shared function that takes the directory as its argument. A fatal
    // failure there returns only from that function, so the macro is what stops this test.
    ASSERT_NO_FATAL_FAILURE(test::ExpectARestoreKeepsThePlacesReservedMeanwhile(directory));
}
