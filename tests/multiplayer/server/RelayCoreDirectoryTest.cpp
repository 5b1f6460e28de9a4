#include <gtest/gtest.h>

#include "multiplayer/protocol/MessageCodec.h"
#include "multiplayer/protocol/UserIdentity.h"
#include "multiplayer/server/InProcessRoomDirectory.h"
#include "multiplayer/server/LobbyMatch.h"
#include "tests/multiplayer/CuttableDirectory.h"
#include "tests/multiplayer/RelayHarness.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::test;

namespace {

// One worker of a relay service on the in-memory hub; the test plays the front that hands out tickets.
struct WorkerHarness : RelayHarness {
    CuttableDirectory directory{[this] { return now; }};

    WorkerHarness() {
        server::DirectoryMembership membership;
        membership.directory = &directory;
        membership.host = {"worker-1", "127.0.0.1:6001", 0, true};
        core.JoinDirectory(membership);
    }

    // A hand-made peer that logs in with ticket; what the relay sent it.
    std::vector<Message> LogIn(const std::string& secret, const std::string& ticket) {
        return Received(Arrive(secret, ticket));
    }
    server::PeerId Arrive(const std::string& secret, const std::string& ticket) {
        server::PeerId link = hub.OpenLink();
        hub.ConnectLink(link);
        Step();
        ConnectRequest login = ProvenLogin(secret);
        login.redirectTicket = ticket;
        Send(link, login);
        return link;
    }
    void Send(server::PeerId link, const Message& message) {
        hub.SendOnLink(link, Channel::Reliable, EncodeMessage(message));
        Settle();
    }
    std::vector<Message> Received(server::PeerId link) {
        std::vector<server::InMemoryHub::LinkEvent> events;
        hub.PollLink(link, events);
        std::vector<Message> received;
        for (const auto& event : events) {
            if (auto message = DecodeMessage(event.frame, {})) {
                received.push_back(std::move(*message));
            }
        }
        return received;
    }
    // What the front does for a room it places here: the name with its creator's place, and a ticket.
    void PlaceForCreator(const std::string& room, const std::string& creatorTicket,
                         const std::string& secret) {
        ASSERT_TRUE(directory.ClaimRoom(server::DirectoryEntryOf(room, "worker-1", LocationRoom(4), 1)));
        directory.IssueTicket(creatorTicket, {UserIdForSecret(secret), "worker-1", room}, 10000);
    }
    void ReserveFor(const std::string& room, const std::string& ticket, const std::string& secret) {
        ASSERT_EQ(directory.ReserveNamed(room).code, RoomErrorCode::Ok);
        directory.IssueTicket(ticket, {UserIdForSecret(secret), "worker-1", room}, 10000);
    }
    uint8_t PlacesTaken(const std::string& room) {
        auto entry = directory.FindRoom(room);
        return entry ? entry->placesTaken : 0;
    }
};

template <class M>
const M* Find(const std::vector<Message>& received) {
    for (const Message& m : received) {
        if (const auto* found = std::get_if<M>(&m)) {
            return found;
        }
    }
    return nullptr;
}

bool WasRefused(const std::vector<Message>& received) {
    for (const Message& m : received) {
        if (const auto* notice = std::get_if<DisconnectNotice>(&m)) {
            return notice->cause == DisconnectCause::TicketRefused;
        }
    }
    return false;
}

}  // namespace

// A ticket takes a reserved place to one user on one relay, once, for a short while; every other
// login with it is refused, and a place nobody can take any more goes back to the room.
TEST(RelayCoreWithDirectory, RedirectTicketsAreRefusedUnlessTheirUserBringsThemInTime) {
    WorkerHarness h;
    TestClient& owner = h.InLocation("owner", 4);
    ASSERT_TRUE(owner->InRoom());
    const std::string room = owner->CurrentRoom().name;
    ASSERT_EQ(h.PlacesTaken(room), 1);
    auto reserve = [&](const std::string& ticket, const std::string& secret, const std::string& host,
                       int64_t ttlMs) {
        ASSERT_EQ(h.directory.ReserveNamed(room).code, RoomErrorCode::Ok);
        h.directory.IssueTicket(ticket, {UserIdForSecret(secret), host, room}, ttlMs);
    };

    struct Case {
        const char* name;
        std::string ticket;
    };
    reserve("a1.s1", "alice", "worker-1", 60000);
    reserve("b1.s1", "bob", "worker-1", 60000);
    reserve("c1.s1", "carol", "worker-2", 60000);
    reserve("e1.s1", "erin", "worker-1", 100);
    ASSERT_EQ(h.PlacesTaken(room), 5);
    h.now += 200;
    for (const Case& c : std::vector<Case>{{"forged secret", "a1.forged"},
                                           {"malformed", "a1s1"},
                                           {"unknown id", "zz.s1"},
                                           {"another user's", "b1.s1"},
                                           {"for another relay", "c1.s1"},
                                           {"expired", "e1.s1"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(WasRefused(h.LogIn(std::string("alice"), c.ticket)));
    }
    EXPECT_EQ(h.PlacesTaken(room), 2) << "bob's, carol's and erin's places went back; alice's waits";
    EXPECT_EQ(h.core.PeerCount(), 1u);

    std::vector<Message> accepted = h.LogIn("alice", "a1.s1");
    ASSERT_FALSE(accepted.empty());
    EXPECT_TRUE(std::holds_alternative<ConnectAccepted>(accepted[0]));
    EXPECT_TRUE(WasRefused(h.LogIn("alice2", "a1.s1"))) << "a ticket is used once";
    for (const std::string& line : h.serverLog) {
        EXPECT_EQ(line.find("s1"), std::string::npos) << "tickets are never logged: " << line;
    }
}

// A ticket the directory could not check (it was unreachable) was refused as a wrong one, and the
// player told that the server could not move the game to its room. The player now logs in, its room
// operation is told that the directory is unreachable, and the ticket is tried again with the next one.
TEST(RelayCoreWithDirectory, ATicketTheDirectoryCannotCheckLetsThePlayerInAndItsRoomOperationTellsWhy) {
    WorkerHarness h;
    h.PlaceForCreator("party", "c1.s1", "carol");
    h.ReserveFor("party", "d1.s1", "dave");
    h.directory.cut = true;
    const server::PeerId carol = h.Arrive("carol", "c1.s1");
    const server::PeerId dave = h.Arrive("dave", "d1.s1");
    for (const server::PeerId link : {carol, dave}) {
        const std::vector<Message> received = h.Received(link);
        EXPECT_FALSE(WasRefused(received));
        EXPECT_TRUE(Find<ConnectAccepted>(received));
    }
    h.Send(carol, CreateRoom{"party", LocationRoom(4), {}});
    const std::vector<Message> told = h.Received(carol);
    const auto* failed = Find<RoomOperationFailed>(told);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, RoomErrorCode::DirectoryUnreachable);

    h.directory.EndOutage();
    h.Send(carol, CreateRoom{"party", LocationRoom(4), {}});
    const std::vector<Message> entered = h.Received(carol);
    const auto* created = Find<RoomJoined>(entered);
    ASSERT_TRUE(created) << "the ticket's place is taken once the directory answers";
    EXPECT_TRUE(created->created);
    EXPECT_EQ(h.PlacesTaken("party"), 2);
    h.Send(dave, JoinRandomRoom{{{"map", Value(99)}}, 0, {}});
    EXPECT_TRUE(Find<RoomOperationFailed>(h.Received(dave)));
    EXPECT_EQ(h.PlacesTaken("party"), 1) << "a ticket not used for its room gives the place back";
}

// Places are counted in the directory, so joins through other relays see them; a player who leaves
// gives the place back, and the last one takes the room out of the directory.
TEST(RelayCoreWithDirectory, TheDirectoryCountsEveryPlaceAndForgetsAnEmptyRoom) {
    WorkerHarness h;
    TestClient& a = h.InLocation("a", 4);
    TestClient& b = h.InLocation("b", 4);
    const std::string room = a->CurrentRoom().name;
    ASSERT_EQ(b->CurrentRoom().name, room);
    EXPECT_EQ(h.PlacesTaken(room), 2);
    TestClient& c = h.Connected("c");
    c->FindFriends({a->LocalUserId(), "nobody"});
    h.Settle();
    ASSERT_EQ(c.recorder.friends.size(), 2u);
    EXPECT_TRUE(c.recorder.friends[0].isOnline);
    EXPECT_EQ(c.recorder.friends[0].roomName, room);
    EXPECT_FALSE(c.recorder.friends[1].isOnline);
    b->LeaveRoom();
    h.Settle();
    EXPECT_EQ(h.PlacesTaken(room), 1);
    a->Disconnect();
    h.Settle();
    EXPECT_FALSE(h.directory.FindRoom(room));
    EXPECT_FALSE(h.directory.FindPresence({a->LocalUserId()})[0].isOnline);
}

// A front places rooms and reserves places on a worker; a player who never arrives there (this client
// cannot follow a redirect) holds the place only until the ticket expires, and so does a room placed
// for a creator who never comes.
TEST(RelayCoreWithDirectory, PlacesAndRoomsHeldForPlayersWhoNeverArriveGoBackWhenTheirTicketsExpire) {
    WorkerHarness worker;
    RelayHarness front;
    server::DirectoryMembership membership;
    membership.directory = &worker.directory;
    membership.host = {"front", "127.0.0.1:6000", 0, false};
    membership.ticketTtlMs = 1000;
    front.core.JoinDirectory(membership);
    TestClient& owner = worker.InLocation("owner", 4);
    const std::string room = owner->CurrentRoom().name;

    TestClient& late = front.Connected("late");
    late->JoinRandomRoom({{"map", Value(4)}}, 16);
    TestClient& creator = front.Connected("creator");
    creator->CreateRoom("pending", LocationRoom(4));
    front.Settle();
    EXPECT_TRUE(late.recorder.Saw("disconnected:connect failed")) << "sent on, and could not follow";
    EXPECT_EQ(worker.PlacesTaken(room), 2);
    ASSERT_TRUE(worker.directory.FindRoom("pending"));
    EXPECT_EQ(worker.directory.FindRoom("pending")->hostId, "worker-1");
    EXPECT_EQ(worker.directory.FindRoom("pending")->placesTaken, 1);
    EXPECT_TRUE(worker.directory.FindRoom("pending")->isOpen &&
                worker.directory.FindRoom("pending")->isVisible)
        << "listed at once, so that others entering the location meanwhile meet its creator";

    for (int i = 0; i < 130; ++i) {
        worker.Step(16);  // past the ticket's second, and the worker's next heartbeat after it
    }
    EXPECT_EQ(worker.PlacesTaken(room), 1);
    EXPECT_FALSE(worker.directory.FindRoom("pending"));
    EXPECT_TRUE(owner->InRoom());
}

// Two players entering one location at once meet: the second finds the room the first was sent to,
// and when it reaches the room's relay before the creator, it waits there and enters after it.
TEST(RelayCoreWithDirectory, AJoinerWhoArrivesBeforeTheRoomsCreatorEntersAfterIt) {
    WorkerHarness worker;
    worker.PlaceForCreator("pending", "c1.s1", "creator");
    EXPECT_EQ(worker.directory.ReserveRandom({{"map", Value(4)}}, 16).room.name, "pending")
        << "a room whose creator is on the way is found by random joins";
    worker.directory.ReleasePlace("pending");
    worker.ReserveFor("pending", "j1.s1", "joiner");

    const server::PeerId joiner = worker.Arrive("joiner", "j1.s1");
    worker.Send(joiner, JoinRoom{"pending", PlayerProfile{"joiner", {}}});
    std::vector<Message> meanwhile = worker.Received(joiner);
    EXPECT_FALSE(Find<RoomJoined>(meanwhile));
    EXPECT_FALSE(Find<RoomOperationFailed>(meanwhile)) << "the joiner waits for the room";

    const server::PeerId creator = worker.Arrive("creator", "c1.s1");
    worker.Send(creator, CreateRoom{"pending", LocationRoom(4), PlayerProfile{"creator", {}}});
    const std::vector<Message> created = worker.Received(creator);
    ASSERT_TRUE(Find<RoomJoined>(created));
    EXPECT_TRUE(Find<RoomJoined>(created)->created);
    const std::vector<Message> joined = worker.Received(joiner);
    ASSERT_TRUE(Find<RoomJoined>(joined));
    EXPECT_FALSE(Find<RoomJoined>(joined)->created);
    EXPECT_EQ(Find<RoomJoined>(joined)->room.players.size(), 2u);
    EXPECT_EQ(worker.PlacesTaken("pending"), 2);
}

// A joiner waiting for a creator who never comes is told after a ticket's time, and the room's places
// go back until nothing of it is left; one who leaves while waiting gives its place back at once.
TEST(RelayCoreWithDirectory, AJoinerWaitingForACreatorWhoNeverComesIsToldAndThePlacesGoBack) {
    WorkerHarness worker;
    worker.PlaceForCreator("abandoned", "c1.s1", "creator");
    worker.ReserveFor("abandoned", "j1.s1", "joiner");
    worker.ReserveFor("abandoned", "q1.s1", "quitter");
    const server::PeerId joiner = worker.Arrive("joiner", "j1.s1");
    worker.Send(joiner, JoinRoom{"abandoned", PlayerProfile{"joiner", {}}});
    const server::PeerId quitter = worker.Arrive("quitter", "q1.s1");
    worker.Send(quitter, JoinRoom{"abandoned", PlayerProfile{"quitter", {}}});
    worker.hub.CloseLink(quitter);
    worker.Settle();
    EXPECT_EQ(worker.PlacesTaken("abandoned"), 2);

    bool told = false;
    for (int i = 0; i < 700 && !told; ++i) {
        worker.Step(16);
        told = Find<RoomOperationFailed>(worker.Received(joiner)) != nullptr;
    }
    EXPECT_TRUE(told);
    EXPECT_EQ(worker.core.PeerCount(), 1u) << "the joiner stays connected to go elsewhere";
    for (int i = 0; i < 130; ++i) {
        worker.Step(16);  // the creator's ticket expires at the next heartbeat
    }
    EXPECT_FALSE(worker.directory.FindRoom("abandoned"));
}
