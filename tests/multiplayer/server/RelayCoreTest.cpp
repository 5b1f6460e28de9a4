/*
 * Drives the relay's core through clients and hand-made peers on an in-memory hub and checks what
 * each of them is told. A test adds clients with InLocation (in a room), Connected (logged in, no
 * room) or AddClient, lets them act, and calls Settle before it reads recorders, room views, the
 * server log or the core's figures. Time passes only as the harness steps or a test moves its
 * clock, so rates and time-outs are exact. In a fresh room actor numbers follow the order of
 * entering from 1, which is what the literal numbers in the checks rely on. Frames a client would
 * not send go over a raw link: open it, connect it, step once, then send.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "multiplayer/protocol/MessageCodec.h"
#include "multiplayer/protocol/UserIdentity.h"
#include "tests/multiplayer/RelayHarness.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::test;

namespace {

// The caching test raises code 6 with the same caching option, so the replay is shown not to hang
// on this particular number.
constexpr uint8_t ROOM_START_TIME_MESSAGE_CODE = 88;

// Gives the bytes for SendOnLink, which goes round the client's own checks. That is how a test
// sends an event from outside a room, a message only the relay may send, or a login with a wrong
// secret.
std::vector<uint8_t> Frame(const Message& m) {
    return EncodeMessage(m);
}

}  // namespace

// The three clients become actors 1, 2 and 3. When 1 leaves, 2 is the lowest left and becomes
// master. The one who comes back gets 4, because with 1 given out again whatever still names actor
// 1 would point to the newcomer.
TEST(RelayCore, MasterPassesToTheLowestActorAndActorsAreNeverReused) {
    RelayHarness h;
    TestClient& a = h.InLocation("a", 1);
    TestClient& b = h.InLocation("b", 1);
    TestClient& c = h.InLocation("c", 1);
    EXPECT_TRUE(a->IsMasterClient());
    EXPECT_EQ(c->LocalActorNumber(), 3);
    a->LeaveRoom();
    h.Settle();
    EXPECT_TRUE(b.recorder.Saw("master:2"));
    EXPECT_TRUE(c.recorder.Saw("master:2"));
    EXPECT_TRUE(c.recorder.Saw("playerLeft:1"));
    EXPECT_TRUE(b->IsMasterClient());
    EXPECT_EQ(c->CurrentRoom().masterActor, 2);
    a->JoinRoom(b->CurrentRoom().name);
    h.Settle();
    EXPECT_EQ(a->LocalActorNumber(), 4) << "a rejoin gets a fresh actor number";
    // Having been master before counts for nothing: 4 is not the lowest number, so actor 2 keeps
    // the role.
    EXPECT_FALSE(a->IsMasterClient());
}

// Three events are cached, 88 and 6 for the room's lifetime and 5 only as long as its sender
// stays. After the sender leaves, a joiner is sent 88 and 6.
TEST(RelayCore, GlobalCachedEventReachesAJoinerAfterItsSenderLeft) {
    RelayHarness h;
    TestClient& creator = h.InLocation("creator", 1);
    TestClient& stayer = h.InLocation("stayer", 1);
    // The number needs all of its 64 bits: cut to 32 it would lose the top, and passed through a
    // double it would lose low bits, since near 2^62 a double steps by about a thousand.
    creator->RaiseEvent(ROOM_START_TIME_MESSAGE_CODE, Value(ValueArray{Value(int64_t{0x4000000012345678})}),
                        {ReceiverGroup::All, {}, EventCaching::AddToGlobalCache});
    creator->RaiseEvent(5, Value(ValueArray{Value(1)}),
                        {ReceiverGroup::All, {}, EventCaching::AddToRoomCache});
    creator->RaiseEvent(6, Value(ValueArray{Value(2)}),
                        {ReceiverGroup::All, {}, EventCaching::AddToGlobalCache});
    h.Settle();
    // Caching comes on top of the normal delivery, so a member already present hears all three
    // live. This member also keeps the room in being once the creator has gone.
    ASSERT_EQ(stayer.recorder.events.size(), 3u);
    creator->LeaveRoom();
    h.Settle();

    TestClient& late = h.InLocation("late", 1);
    ASSERT_EQ(late.recorder.events.size(), 2u)
        << "the leaver's room-cache event goes with it, the global ones stay";
    EXPECT_EQ(late.recorder.events[0].code, ROOM_START_TIME_MESSAGE_CODE);
    // The replay still names actor 1, although nobody in the room has that number any more.
    EXPECT_EQ(late.recorder.events[0].sender, 1);
    EXPECT_EQ(*late.recorder.events[0].content.At(0), Value(int64_t{0x4000000012345678}));
    EXPECT_EQ(late.recorder.events[1].code, 6) << "replayed in the order cached";
    EXPECT_TRUE(late.recorder.events[0].fromCache && late.recorder.events[1].fromCache);
    EXPECT_FALSE(stayer.recorder.events[0].fromCache) << "a live delivery is not marked as replayed";
}

TEST(RelayCore, SenderIsStampedAndReceiversFollowTheOptions) {
    RelayHarness h;
    TestClient& a = h.InLocation("a", 1);
    TestClient& b = h.InLocation("b", 1);
    TestClient& c = h.InLocation("c", 1);
    // One row is one event: its options, who raises it, and which of actors 1, 2 and 3 must hear
    // it.
    struct Case {
        const char* name;
        client::RaiseEventOptions options;
        TestClient* sender;
        std::vector<bool> reached;  // a, b, c
    };
    // A list of actors takes the place of the group: {3, 3, 9} under All reaches only c. It
    // arrives once although 3 is listed twice, and 9, who is not in the room, is passed over.
    std::vector<Case> cases = {
        {"others", {ReceiverGroup::Others, {}, EventCaching::None}, &b, {true, false, true}},
        {"all", {ReceiverGroup::All, {}, EventCaching::None}, &b, {true, true, true}},
        {"master", {ReceiverGroup::MasterClient, {}, EventCaching::None}, &c, {true, false, false}},
        {"listed actors", {ReceiverGroup::All, {3, 3, 9}, EventCaching::None}, &a, {false, false, true}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // Emptied for each row, so that the counts below cover this row's event alone.
        for (TestClient* x : {&a, &b, &c}) {
            x->recorder.Clear();
        }
        // The payload claims to come from actor 1; only the relay's stamp counts.
        ASSERT_TRUE(t.sender->client->RaiseEvent(60, Value(ValueArray{Value(1), Value("hi")}), t.options));
        h.Settle();
        std::vector<TestClient*> all{&a, &b, &c};
        for (size_t i = 0; i < all.size(); ++i) {
            ASSERT_EQ(all[i]->recorder.events.size(), t.reached[i] ? 1u : 0u) << "client " << i;
            if (t.reached[i]) {
                // In the first three rows the sender is actor 2 or 3 while the payload says 1, so
                // a relay that believed the payload would fail here.
                EXPECT_EQ(all[i]->recorder.events[0].sender, t.sender->client->LocalActorNumber());
            }
        }
    }
}

TEST(RelayCore, EventsStayInsideTheSendersRoom) {
    RelayHarness h;
    TestClient& a = h.InLocation("a", 1);
    TestClient& b = h.InLocation("b", 1);
    // Another location means another room, where this client is actor 1 just as a is in the first.
    // Actors must therefore be looked up within the sender's room, or the event listing {1, 2}
    // would reach this one too.
    TestClient& elsewhere = h.InLocation("x", 2);
    TestClient& lobby = h.Connected("lobby");
    a->RaiseEvent(66, Value("hello"), {ReceiverGroup::All, {}, EventCaching::None});
    a->RaiseEvent(66, Value("by actor"), {ReceiverGroup::All, {1, 2}, EventCaching::None});
    // The client itself refuses to raise an event outside a room, so this call does not test the
    // relay; the raw frame further down does.
    EXPECT_FALSE(lobby->RaiseEvent(66, Value("nobody"), {ReceiverGroup::All, {}, EventCaching::None}));
    h.Settle();
    EXPECT_EQ(b.recorder.events.size(), 2u);
    EXPECT_TRUE(elsewhere.recorder.events.empty()) << "actor 1 of another room must not hear it";

    // A hand-made peer that is not in a room: its event is dropped by the relay.
    server::PeerId raw = h.hub.OpenLink();
    h.hub.ConnectLink(raw);
    h.Step();
    h.hub.SendOnLink(raw, Channel::Reliable, Frame(ProvenLogin("raw")));
    // The listed actors 1 and 2 exist in the first room, but this peer has logged in without
    // joining any, so the relay has no room in which to look them up.
    h.hub.SendOnLink(raw, Channel::Reliable,
                     Frame(RaiseEvent{66, Value("spoof"), ReceiverGroup::All, {1, 2}, {}}));
    h.Settle();
    // Both counts are those of the two events raised by a, which hears itself because the group is
    // All and the list names actor 1. The raw peer's event added nothing.
    EXPECT_EQ(b.recorder.events.size(), 2u);
    EXPECT_EQ(a.recorder.events.size(), 2u);
}

// Four objects are asked for and three come to be: the master's avatar, a coin of the room and the
// guest's avatar. The guest's own coin is refused by the relay, since only the master makes room
// objects.
TEST(RelayCore, PlayerObjectsLeaveWithTheirOwnerRoomObjectsStay) {
    RelayHarness h;
    TestClient& master = h.InLocation("master", 1);
    TestClient& guest = h.InLocation("guest", 1);
    master->Instantiate("Player", {1, 0, 2}, {}, false, Value(ValueArray{Value(7)}));
    master->Instantiate("Coin", {5, 0, 5}, {}, true);
    guest->Instantiate("Player", {0, 0, 0}, {});
    EXPECT_TRUE(guest->Instantiate("Coin", {}, {}, true))
        << "sent, but the relay drops it: guest is not master";
    h.Settle();
    ASSERT_EQ(guest.recorder.created.size(), 3u);
    EXPECT_EQ(guest.recorder.created[0].ownerActor, 1);
    EXPECT_EQ(guest.recorder.created[0].templateName, "Player");
    EXPECT_EQ(guest.recorder.created[0].data, Value(ValueArray{Value(7)}));
    EXPECT_TRUE(guest.recorder.created[1].roomObject);
    // Destroy, Rpc and SendState name an object by its view id alone, so ids for objects of
    // different creators must not collide.
    std::set<int32_t> ids;
    for (const auto& o : guest.recorder.created) {
        ids.insert(o.viewId);
    }
    EXPECT_EQ(ids.size(), 3u) << "view ids are unique in the room";

    guest->Destroy(guest.recorder.created[0].viewId);  // neither owner nor master
    h.Settle();
    EXPECT_TRUE(master.recorder.destroyed.empty());

    master->LeaveRoom();
    h.Settle();
    // Just one removal is heard. The same player made the coin, but it belongs to the room and
    // outlives its maker.
    EXPECT_EQ(guest.recorder.destroyed, (std::vector<int32_t>{guest.recorder.created[0].viewId}));

    TestClient& late = h.InLocation("late", 1);
    // What is left for a joiner is the coin and the guest's avatar, in the order they were made;
    // the leaver's avatar is not announced at all.
    ASSERT_EQ(late.recorder.created.size(), 2u);
    EXPECT_EQ(late.recorder.created[0].templateName, "Coin");
    EXPECT_EQ(late.recorder.created[1].ownerActor, 2);

    // The right to remove room objects moves with the master role, so the guest may now do what
    // only the first master could before.
    guest->Destroy(late.recorder.created[0].viewId);  // guest is master now
    h.Settle();
    EXPECT_EQ(late.recorder.destroyed, (std::vector<int32_t>{late.recorder.created[0].viewId}));
}

TEST(RelayCore, BufferedCallsReplayToJoinersUntilSenderOrObjectGoes) {
    RelayHarness h;
    TestClient& a = h.InLocation("a", 1);
    TestClient& b = h.InLocation("b", 1);
    a->Instantiate("Player", {}, {});
    b->Instantiate("Player", {}, {});
    h.Settle();
    ASSERT_EQ(a.recorder.created.size(), 2u);
    int32_t viewA = a.recorder.created[0].viewId;
    int32_t viewB = a.recorder.created[1].viewId;
    // The fifth argument says whether a call is buffered for later joiners. SetPlayerModel is, for
    // both avatars; RpcOnLevelUp and Whisper are heard only by those present.
    a->Rpc(viewA, "SetPlayerModel", RpcTarget::All, {Value(3)}, true);
    a->Rpc(viewA, "RpcOnLevelUp", RpcTarget::All, {}, false);
    b->Rpc(viewB, "SetPlayerModel", RpcTarget::All, {Value(5)}, true);
    b->Rpc(viewB, "Whisper", RpcTarget::Actor, {Value("psst")}, false, 1);
    h.Settle();
    // Three calls to All, of which two are its own, and the whisper addressed to actor 1 make
    // four.
    ASSERT_EQ(a.recorder.rpcs.size(), 4u);
    EXPECT_EQ(a.recorder.rpcs[3].method, "Whisper");
    EXPECT_EQ(b.recorder.rpcs.size(), 3u) << "b hears all calls to All, not its own whisper";

    TestClient& c = h.InLocation("c", 1);
    ASSERT_EQ(c.recorder.created.size(), 2u);
    // Of the four calls only the two buffered ones are replayed, in the order they were made:
    // first a's, then b's.
    ASSERT_EQ(c.recorder.rpcs.size(), 2u);
    EXPECT_EQ(c.recorder.rpcs[0].method, "SetPlayerModel");
    EXPECT_EQ(c.recorder.rpcs[0].sender, 1);
    EXPECT_EQ(c.recorder.rpcs[0].args, (ValueArray{Value(3)}));
    EXPECT_EQ(c.recorder.rpcs[1].viewId, viewB);

    // Two different ways for a buffered call to go: a's goes because its sender leaves, b's
    // because its object is destroyed while b itself stays in the room.
    a->LeaveRoom();
    b->Destroy(viewB);
    h.Settle();
    TestClient& d = h.InLocation("d", 1);
    EXPECT_TRUE(d.recorder.rpcs.empty()) << "the leaver's and the destroyed object's calls are gone";
    EXPECT_TRUE(d.recorder.created.empty());
}

// The owner sends state for a player's object and the master for a room object. Here a is both, so
// its two states pass and b's two are dropped.
TEST(RelayCore, OnlyTheControllersStateIsRelayedOnTheStateChannel) {
    RelayHarness h;
    TestClient& a = h.InLocation("a", 1);
    TestClient& b = h.InLocation("b", 1);
    a->Instantiate("Player", {}, {});
    a->Instantiate("Coin", {}, {}, true);
    h.Settle();
    int32_t avatar = b.recorder.created.at(0).viewId;
    int32_t coin = b.recorder.created.at(1).viewId;
    ObjectState state{{1, 2, 3}, {0, 0, 0, 1}, {Value(0.5f), Value(true)}};
    a->SendState(avatar, state);
    a->SendState(coin, state);
    b->SendState(avatar, state);  // not the owner
    b->SendState(coin, state);    // not the master
    h.Settle();
    ASSERT_EQ(b.recorder.states.size(), 2u);
    EXPECT_EQ(b.recorder.states[0].first, avatar);
    EXPECT_EQ(b.recorder.states[0].second.animator, state.animator);
    // This holds for two reasons: a sender gets no echo of its own state, and what b sent for the
    // same objects went no further than the relay.
    EXPECT_TRUE(a.recorder.states.empty());
    TestClient& c = h.InLocation("c", 1);
    // The avatar was created at the default position, so {1, 2, 3} can only come from the state
    // the relay kept after passing it on.
    EXPECT_EQ(c.recorder.created.at(0).position, (Vector3{1, 2, 3}))
        << "joiners see the object where it is now";
}

TEST(RelayCore, UnusablePositionsAndRotationsAreDropped) {
    // Guards against one NaN or zero quaternion parking an avatar at infinity for every later joiner.
    RelayHarness h;
    TestClient& a = h.InLocation("a", 1);
    TestClient& b = h.InLocation("b", 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    a->Instantiate("Player", {1, 0, 1}, {});
    a->Instantiate("Player", {nan, 0, 0}, {});
    // An all-zero quaternion describes no rotation and is refused. Empty braces, as in the first
    // call, give the default rotation, which is accepted. Of the three objects only the first
    // comes to be.
    a->Instantiate("Player", {0, 0, 0}, {0, 0, 0, 0});
    h.Settle();
    ASSERT_EQ(b.recorder.created.size(), 1u);
    const int32_t avatar = b.recorder.created[0].viewId;
    struct Case {
        const char* name;
        ObjectState state;
    };
    // Each row spoils one part and leaves the rest usable, so a row can't be dropped on account of
    // another row's fault.
    const std::vector<Case> cases = {
        {"nan position", {{nan, 0, 0}, {}, {}}},
        {"infinite position", {{0, inf, 0}, {}, {}}},
        {"zero rotation", {{0, 0, 0}, {0, 0, 0, 0}, {}}},
        {"nan rotation", {{0, 0, 0}, {0, nan, 0, 1}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a->SendState(avatar, c.state);
    }
    // Sent last, so it shows that the sender and its object are still served after four dropped
    // states. The late joiner then finds the avatar at {2, 0, 2}, where this state put it.
    a->SendState(avatar, ObjectState{{2, 0, 2}, {}, {}});
    h.Settle();
    ASSERT_EQ(b.recorder.states.size(), 1u) << "only the usable state passes";
    TestClient& late = h.InLocation("late", 1);
    EXPECT_EQ(late.recorder.created.at(0).position, (Vector3{2, 0, 2}));
}

TEST(RelayCore, OnlyTheMasterChangesWhatRandomJoinsFilterOn) {
    // Guards against any member hiding the room from its location by rewriting "map".
    RelayHarness h;
    TestClient& master = h.InLocation("master", 1);
    TestClient& member = h.InLocation("member", 1);
    // The relay judges a request key by key: "map" is left as it was because a member sent it,
    // while "note" in the same request is applied.
    member->SetRoomProperties({{"map", Value(7)}, {"note", Value(std::string("hi"))}});
    h.Settle();
    EXPECT_EQ(master->CurrentRoom().properties.at("map"), Value(1));
    EXPECT_EQ(master->CurrentRoom().properties.at("note"), Value(std::string("hi")))
        << "properties random joins do not see stay open to every member";
    // Looks for location 1. Had "map" become 7, the search would miss this room and the client
    // would end up in another.
    TestClient& third = h.InLocation("third", 1);
    EXPECT_EQ(third->CurrentRoom().name, master->CurrentRoom().name) << "still found by its location";
    master->SetRoomProperties({{"map", Value(2)}});
    h.Settle();
    EXPECT_EQ(member->CurrentRoom().properties.at("map"), Value(2));
}

// Without a list, voice goes to everyone but the speaker; with one, only to those listed. So b
// hears the first frame, c hears both and a hears neither.
TEST(RelayCore, VoiceFramesReachOthersOrListedActorsWithTheSender) {
    RelayHarness h;
    TestClient& a = h.InLocation("a", 1);
    TestClient& b = h.InLocation("b", 1);
    TestClient& c = h.InLocation("c", 1);
    a->SendVoice({1, 2, 3});
    a->SendVoice({9}, {3});
    h.Settle();
    EXPECT_TRUE(a.recorder.voices.empty());
    ASSERT_EQ(b.recorder.voices.size(), 1u);
    EXPECT_EQ(b.recorder.voices[0], (std::pair<int32_t, std::vector<uint8_t>>{1, {1, 2, 3}}));
    EXPECT_EQ(c.recorder.voices.size(), 2u);
}

TEST(RelayCore, JoinersAreToldToLoadTheMastersScene) {
    RelayHarness h;
    TestClient& a = h.Connected("a");
    a->CreateRoom("", LocationRoom(4));
    h.Settle();
    ASSERT_TRUE(a->LoadLevel(4));
    h.Settle();
    EXPECT_TRUE(a.recorder.Saw("load:4"));
    TestClient& b = h.InLocation("b", 4);
    // The whole list of calls is compared because the order matters: a client must have joined
    // before it is told which scene to load.
    EXPECT_EQ(b.recorder.calls, (std::vector<std::string>{"connected", "joined", "load:4"}));
    EXPECT_FALSE(b->LoadLevel(2)) << "only the master client loads the room's scene";
    // Goes round the client's refusal by writing the scene property directly. The relay has to
    // drop it, for otherwise any member could send the whole room to another scene.
    b->SetRoomProperties({{std::string(kSceneProperty), Value(2)}});
    a->LoadLevel(5);
    h.Settle();
    EXPECT_TRUE(b.recorder.Saw("load:5"));
    EXPECT_FALSE(b.recorder.Saw("load:2"));
    EXPECT_EQ(b->CurrentRoom().properties.at(std::string(kSceneProperty)), Value(5));
}

TEST(RelayCore, FriendsLookupAnswersInTheOrderAsked) {
    RelayHarness h;
    TestClient& inRoom = h.InLocation("friend-in-room", 1);
    h.Connected("friend-in-menu");
    TestClient& me = h.Connected("me");
    // The harness logs each client in with its name as the secret, so the user id can be worked
    // out from the name. An id nobody uses is answered as offline rather than left out, so that
    // answers line up with the ids asked for.
    ASSERT_TRUE(
        me->FindFriends({"nobody", UserIdForSecret("friend-in-room"), UserIdForSecret("friend-in-menu")}));
    h.Settle();
    ASSERT_EQ(me.recorder.friends.size(), 3u);
    EXPECT_EQ(me.recorder.friends[0].userId, "nobody");
    EXPECT_FALSE(me.recorder.friends[0].isOnline);
    EXPECT_TRUE(me.recorder.friends[1].isOnline);
    EXPECT_EQ(me.recorder.friends[1].roomName, inRoom->CurrentRoom().name);
    EXPECT_TRUE(me.recorder.friends[2].isOnline);
    // Online with an empty room name means connected but in no room.
    EXPECT_EQ(me.recorder.friends[2].roomName, "");
}

TEST(RelayCore, PlayerPropertiesAndNicknameReachEveryMember) {
    RelayHarness h;
    // The client is only added here, not yet settled, so the name and properties are set before it
    // has a room. They must still be there when it creates one.
    TestClient& a = h.AddClient("a");
    a->SetNickName("Ann");
    a->SetPlayerProperties({{"charId", Value(2)}, {"level", Value(1)}});
    h.Settle();
    a->CreateRoom("", LocationRoom(1));
    h.Settle();
    TestClient& b = h.InLocation("b", 1);
    const client::RoomPlayer* ann = b->CurrentRoom().Player(1);
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->nickName, "Ann");
    EXPECT_EQ(ann->userId, UserIdForSecret("a"));
    EXPECT_EQ(ann->properties.at("charId"), Value(2));

    // An update holds only the keys to change: "level" goes from 1 to 2, and "charId" is removed
    // by its null value.
    a->SetPlayerProperties({{"level", Value(2)}, {"charId", Value()}});
    a->SetNickName("Annie");
    h.Settle();
    EXPECT_TRUE(b.recorder.Saw("playerProps:1"));
    // Looked up again, since a pointer into the client's view of the room should not be relied on
    // after updates have been processed.
    ann = b->CurrentRoom().Player(1);
    EXPECT_EQ(ann->nickName, "Annie");
    EXPECT_EQ(ann->properties.at("level"), Value(2));
    EXPECT_FALSE(ann->properties.contains("charId")) << "a null value removes the key";
    EXPECT_EQ(a->CurrentRoom().Player(1)->properties.at("level"), Value(2))
        << "the sender's view updates too";
}

// Other members see an empty id in place of the hidden one, while each client still sees its own.
TEST(RelayCore, UserIdsAreHiddenWhenTheRoomDoesNotPublishThem) {
    RelayHarness h;
    TestClient& a = h.Connected("a");
    RoomOptions options = LocationRoom(1);
    options.publishUserId = false;
    a->CreateRoom("private", options);
    h.Settle();
    TestClient& b = h.Connected("b");
    b->JoinRoom("private");
    h.Settle();
    EXPECT_EQ(b->CurrentRoom().Player(1)->userId, "");
    EXPECT_EQ(b->CurrentRoom().Player(2)->userId, UserIdForSecret("b"));
}

TEST(RelayCore, AbuserIsDisconnectedForLimitsWhileTheRoomGoesOn) {
    server::RelayLimits limits;
    limits.maxMessagesPerSecond = 50;
    RelayHarness h(limits);
    TestClient& a = h.InLocation("a", 1);
    TestClient& abuser = h.InLocation("abuser", 1);
    TestClient& c = h.InLocation("c", 1);
    // All 200 events are raised without a step between them, so they fall into the same second,
    // four times the 50 allowed.
    for (int i = 0; i < 200; ++i) {
        abuser->RaiseEvent(1, Value(i));
    }
    h.Settle();
    EXPECT_EQ(abuser.recorder.disconnects, (std::vector<DisconnectCause>{DisconnectCause::KickedForLimits}));
    EXPECT_FALSE(abuser->IsConnected());
    EXPECT_TRUE(a.recorder.Saw("playerLeft:2"));
    // Some of the flood may have got through before the kick. Clearing it leaves c's event as the
    // only one to count.
    a.recorder.Clear();
    c->RaiseEvent(2, Value("still here"));
    h.Settle();
    ASSERT_EQ(a.recorder.events.size(), 1u);
    EXPECT_EQ(a.recorder.events[0].sender, 3);
}

TEST(RelayCore, ChatFloodMutesTheSendersChatAndTellsOnlyThem) {
    RelayHarness h;
    TestClient& a = h.InLocation("a", 1);
    TestClient& flooder = h.InLocation("flooder", 1);
    // The relay treats code 66 as chat. With 100 ms after each line, six lines take about half a
    // second, well within the 3 s over which lines are counted.
    const auto chat = [&](int i) {
        flooder->RaiseEvent(66, Value(i), {ReceiverGroup::All, {}, EventCaching::None});
        h.Step(100);
    };
    for (int i = 0; i < 6; ++i) {
        chat(i);
    }
    h.Settle();
    EXPECT_EQ(a.recorder.events.size(), 5u) << "the sixth line within 3 s reaches nobody";
    // The notice gives the event code and how long the mute lasts in milliseconds. Only the one
    // who is muted gets it.
    EXPECT_TRUE(flooder.recorder.Saw("refused:66 for 30000"));
    EXPECT_FALSE(a.recorder.Saw("refused:66 for 30000"));
    flooder->RaiseEvent(7, Value("not chat"), {ReceiverGroup::All, {}, EventCaching::None});
    h.Settle();
    EXPECT_EQ(a.recorder.events.size(), 6u) << "other events still pass while the chat is muted";

    // 300 steps of 100 ms are 30 s, the full length of the mute.
    for (int i = 0; i < 300; ++i) {
        h.Step(100);
    }
    a.recorder.Clear();
    chat(99);
    h.Settle();
    EXPECT_EQ(a.recorder.events.size(), 1u) << "after 30 s the player may chat again";
}

TEST(RelayCore, OversizedOrByteHeavyPeersAreDisconnected) {
    for (bool oversized : {true, false}) {
        SCOPED_TRACE(oversized ? "one oversized message" : "too many bytes per second");
        server::RelayLimits limits;
        limits.decode.maxMessageSize = 2000;
        limits.maxBytesPerSecond = 10000;
        RelayHarness h(limits);
        TestClient& a = h.InLocation("a", 1);
        TestClient& b = h.InLocation("b", 1);
        // Each run breaks one limit and keeps to the other. One message of 3000 bytes is over the
        // 2000 for a message but under the 10000 a second; 20 of 1000 bytes are each small enough
        // but come to 20000.
        int count = oversized ? 1 : 20;
        size_t size = oversized ? 3000 : 1000;
        for (int i = 0; i < count; ++i) {
            b->SendVoice(std::vector<uint8_t>(size, 7));
        }
        h.Settle();
        EXPECT_EQ(b.recorder.disconnects, (std::vector<DisconnectCause>{DisconnectCause::KickedForLimits}));
        EXPECT_TRUE(a->InRoom());
    }
}

TEST(RelayCore, SilentPeerTimesOutAndLeavesItsRoom) {
    server::RelayLimits limits;
    limits.rejoinWindowMs = 0;  // no kept places: the silent player leaves at once
    RelayHarness h(limits);
    TestClient& a = h.InLocation("a", 1);
    TestClient& silent = h.InLocation("silent", 1);
    // A frozen client is no longer serviced, so it sends no pings, though its link stays open. To
    // the relay it is simply silent.
    silent.frozen = true;
    for (int i = 0; i < 700; ++i) {  // a little over 11 s of frames
        h.Step();
    }
    EXPECT_TRUE(a.recorder.Saw("playerLeft:2"));
    EXPECT_TRUE(a->InRoom()) << "a client that services keeps pinging and stays";
    silent.frozen = false;
    // The client learns that it was dropped only when it is serviced again, hence the thaw and one
    // more step before the check.
    h.Step();
    EXPECT_EQ(silent.recorder.disconnects, (std::vector<DisconnectCause>{DisconnectCause::ClientTimeout}));

    // A peer that connects but never says who it is is dropped too.
    server::PeerId raw = h.hub.OpenLink();
    h.hub.ConnectLink(raw);
    h.Step();
    // These two are a and the raw link; the silent player has already been dropped.
    EXPECT_EQ(h.core.PeerCount(), 2u);
    for (int i = 0; i < 400; ++i) {
        h.Step();
    }
    EXPECT_EQ(h.core.PeerCount(), 1u);
}

TEST(RelayCore, ConnectionsAreRefusedWithAClearCause) {
    server::RelayLimits limits;
    // A refused login takes up no place: after the wrong key is turned away, "second" still gets
    // in beside "good", and only "third" finds the relay full.
    limits.maxPeers = 2;
    RelayHarness h(limits, "secret");
    TestClient& good = h.AddClient("good", "secret");
    TestClient& wrong = h.AddClient("wrong", "guess");
    h.Settle();
    EXPECT_TRUE(good->IsConnected());
    EXPECT_EQ(wrong.recorder.disconnects, (std::vector<DisconnectCause>{DisconnectCause::InvalidAppKey}));
    for (const auto& line : h.serverLog) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << "the key must not be logged: " << line;
    }
    TestClient& second = h.AddClient("second", "secret");
    TestClient& third = h.AddClient("third", "secret");
    h.Settle();
    EXPECT_EQ(third.recorder.disconnects, (std::vector<DisconnectCause>{DisconnectCause::ServerFull}));
    // Frees a place for the repeated login below. With both places taken it could be refused as
    // one too many before its user id was even compared.
    second->Disconnect();
    h.Settle();

    TestClient& again = h.AddClient("good", "secret");
    h.Settle();
    EXPECT_EQ(good.recorder.disconnects, (std::vector<DisconnectCause>{DisconnectCause::DuplicateUserId}));
    EXPECT_TRUE(again->IsConnected()) << "the newer connection of a user id wins";
}

TEST(RelayCore, MalformedAndMisdirectedFramesAreDroppedWithoutHarm) {
    RelayHarness h;
    TestClient& a = h.InLocation("a", 1);
    server::PeerId raw = h.hub.OpenLink();
    h.hub.ConnectLink(raw);
    h.Step();
    h.hub.SendOnLink(raw, Channel::Reliable, Frame(ProvenLogin("raw")));
    h.hub.SendOnLink(raw, Channel::Reliable, std::vector<uint8_t>{250, 1, 2});
    h.hub.SendOnLink(raw, Channel::Reliable, Frame(EventDelivery{1, Value(1), 1}));  // relay-only message
    // Sent after the unreadable frame and the misdirected one, so getting into the room proves
    // that neither cost the peer its connection.
    h.hub.SendOnLink(raw, Channel::Reliable, Frame(JoinRoom{a->CurrentRoom().name, {}}));
    h.Settle();
    EXPECT_EQ(a->CurrentRoom().players.size(), 2u) << "the peer goes on after its bad frames";
    EXPECT_GE(h.serverLog.size(), 2u);
}

// The operator's figures: frames and bytes both ways, malformed frames, messages from a member
// without the right to them, and kicks by cause.
TEST(RelayCore, StatsCountTrafficDecodeErrorsWrongSendersAndKicksByCause) {
    RelayHarness h;
    TestClient& a = h.InLocation("a", 1);
    TestClient& b = h.InLocation("b", 1);
    // Has to be a copy: the check that framesIn has grown needs the figures as they were at this
    // point.
    const server::RelayStats before = h.core.Stats();
    EXPECT_GT(before.framesIn, 0u);
    EXPECT_GT(before.bytesOut, before.framesOut) << "bytes are counted per recipient as the frames are";

    // A well-formed message from a member without the right to it, so it counts as a wrong sender
    // and not as a decode error.
    b->Instantiate("Avatar", {0, 0, 0}, {0, 0, 0, 1}, true);  // only the master may
    server::PeerId raw = h.hub.OpenLink();
    h.hub.ConnectLink(raw);
    server::PeerId old = h.hub.OpenLink();
    h.hub.ConnectLink(old);
    h.Step();
    h.hub.SendOnLink(raw, Channel::Reliable, std::vector<uint8_t>{250, 1, 2});
    // The layout is the current one and the secret fits the id, so the version number is the only
    // ground for refusal.
    h.hub.SendOnLink(old, Channel::Reliable,
                     Frame(ConnectRequest{kProtocolVersion + 1, UserIdForSecret("old"), "", "old", ""}));
    h.Settle();

    const server::RelayStats& after = h.core.Stats();
    EXPECT_EQ(after.decodeErrors, 1u);
    EXPECT_EQ(after.wrongSenderDropped, 1u);
    EXPECT_EQ(after.kicks[static_cast<std::size_t>(DisconnectCause::ProtocolMismatch)], 1u);
    EXPECT_EQ(after.kicks[static_cast<std::size_t>(DisconnectCause::KickedForLimits)], 0u);
    EXPECT_GT(after.framesIn, before.framesIn);
    // Only a and b count as players: one raw link never logged in and the other was refused.
    EXPECT_EQ(h.core.PlayerCount(), 2u);
    EXPECT_TRUE(a->IsMasterClient());
}

// A game of an older version lays out its login differently; it must hear why it is refused rather
// than wait for an answer to a request the relay cannot read.
TEST(RelayCore, ALoginOfAnotherLayoutIsRefusedAsAnotherVersion) {
    RelayHarness h;
    server::PeerId old = h.hub.OpenLink();
    h.hub.ConnectLink(old);
    h.Step();
    const uint8_t olderVersion = kProtocolVersion - 1;
    // Just the message type, the version and one more byte, too little for a whole login. The
    // relay must therefore look at the version before it gives up on the rest, or this would pass
    // for a malformed frame.
    h.hub.SendOnLink(old, Channel::Reliable, std::vector<uint8_t>{TypeOf<ConnectRequest>(), olderVersion, 0});
    h.Settle();
    EXPECT_EQ(h.core.Stats().kicks[static_cast<std::size_t>(DisconnectCause::ProtocolMismatch)], 1u);
    EXPECT_EQ(h.core.PeerCount(), 0u);
}

// Knowing a user id, which rooms publish, is no key: a login must bring the secret the id was made
// from. The holder of the id plays on; its own second login, with the secret, takes the id over.
TEST(RelayCore, ALoginThatCannotProveItsUserIdIsRefusedAndTheHolderPlaysOn) {
    RelayHarness h;
    TestClient& victim = h.InLocation("victim", 1);
    TestClient& other = h.InLocation("other", 1);
    const std::string victimId = victim->LocalUserId();
    ASSERT_EQ(victimId, UserIdForSecret("victim"));

    // Three logins for the victim's id: with a wrong secret, with none, and with the published id
    // itself given as the secret.
    for (const ConnectRequest& forged : {ConnectRequest{kProtocolVersion, victimId, "", "guessed", ""},
                                         ConnectRequest{kProtocolVersion, victimId, "", "", ""},
                                         ConnectRequest{kProtocolVersion, victimId, "", victimId, ""}}) {
        server::PeerId attacker = h.hub.OpenLink();
        h.hub.ConnectLink(attacker);
        h.Step();
        h.hub.SendOnLink(attacker, Channel::Reliable, Frame(forged));
        h.Settle();
    }
    EXPECT_EQ(h.core.Stats().kicks[static_cast<std::size_t>(DisconnectCause::UserIdNotProven)], 3u);
    EXPECT_TRUE(victim.recorder.disconnects.empty());
    ASSERT_TRUE(victim->InRoom());
    // Still being connected is not enough; the holder's events must also go on reaching the room
    // under its own actor number.
    victim->RaiseEvent(66, Value("still here"), {ReceiverGroup::Others, {}, EventCaching::None});
    h.Settle();
    ASSERT_EQ(other.recorder.events.size(), 1u);
    EXPECT_EQ(other.recorder.events[0].sender, victim->LocalActorNumber());

    TestClient& again = h.AddClient("victim");
    h.Settle();
    EXPECT_TRUE(again->IsConnectedAndReady()) << "the same secret logs in again";
    EXPECT_EQ(victim.recorder.disconnects, (std::vector<DisconnectCause>{DisconnectCause::DuplicateUserId}));
}

TEST(RelayCore, ObjectAnnouncementsNameTheirCreatorWhateverTheData) {
    RelayHarness h;
    TestClient& master = h.InLocation("master", 1);
    TestClient& b = h.InLocation("b", 1);
    // The data starts with a 1, which is the master's number. Whoever receives the object must
    // take its creator from the relay's field and not from this data.
    b->Instantiate("Avatar", {}, {0, 0, 0, 1}, false, Value(ValueArray{Value(1), Value("forged")}));
    master->Instantiate("Portal", {}, {0, 0, 0, 1}, true);
    h.Settle();
    ASSERT_EQ(master.recorder.created.size(), 2u);
    EXPECT_EQ(master.recorder.created[0].creatorActor, b->LocalActorNumber())
        << "data naming actor 1 does not make actor 1 its creator";
    EXPECT_EQ(master.recorder.created[1].creatorActor, master->LocalActorNumber());
    // Owner 0 marks an object of the room; its creator is still recorded, here the master.
    EXPECT_EQ(master.recorder.created[1].ownerActor, 0);
}

// Each member removes only its own objects; the master also those nobody present owns.
TEST(RelayCore, DestroysAreRefusedForAnotherPlayersObjects) {
    RelayHarness h;
    TestClient& master = h.Connected("master");
    RoomOptions options = LocationRoom(1);
    options.cleanupCacheOnLeave = false;  // a leaver's objects stay for the master to clear
    master->CreateRoom("room", options);
    h.Settle();
    TestClient& b = h.Connected("b");
    TestClient& c = h.Connected("c");
    b->JoinRoom("room");
    c->JoinRoom("room");
    h.Settle();
    b->Instantiate("Avatar", {}, {0, 0, 0, 1});
    c->Instantiate("Avatar", {}, {0, 0, 0, 1});
    master->Instantiate("Portal", {}, {0, 0, 0, 1}, true);
    h.Settle();
    ASSERT_EQ(master.recorder.created.size(), 3u);
    const int32_t avatarOfB = master.recorder.created[0].viewId;
    const int32_t avatarOfC = master.recorder.created[1].viewId;
    const int32_t portal = master.recorder.created[2].viewId;

    master->Destroy(avatarOfB);
    c->Destroy(avatarOfB);
    c->Destroy(portal);
    h.Settle();
    EXPECT_TRUE(b.recorder.destroyed.empty()) << "neither the master nor another member removes b's avatar";
    // One for each refused destroy: the master's and c's for b's avatar, and c's for the portal.
    EXPECT_EQ(h.core.Stats().wrongSenderDropped, 3u);

    master->Destroy(portal);
    // With cleanup switched off, c's avatar stays behind without an owner in the room. The leave
    // has to be settled first, as the master may remove the avatar only once c is gone.
    c->LeaveRoom();
    h.Settle();
    master->Destroy(avatarOfC);
    b->Destroy(avatarOfB);
    h.Settle();
    EXPECT_EQ(b.recorder.destroyed, (std::vector<int32_t>{portal, avatarOfC, avatarOfB}));
}

TEST(RelayCore, LinesCarryNoControlCharactersAndOnePeersRepeatedErrorsAreSummarised) {
    RelayHarness h;
    TestClient& a = h.Connected("a");
    // The name carries a line break and an escape sequence, which written as they are would start
    // a made-up log line and steer a terminal.
    a->CreateRoom("evil\r\n[info] forged line \x1b[2J", LocationRoom(1));
    h.Settle();
    server::PeerId noisy = h.hub.OpenLink();
    h.hub.ConnectLink(noisy);
    h.Step();
    for (int i = 0; i < 50; ++i) {
        h.hub.SendOnLink(noisy, Channel::Reliable, std::vector<uint8_t>{250, 1, 2});
    }
    h.Settle();
    // The summary of held-back lines comes only after some time, so the clock is moved on 10 s. Of
    // the 50 bad frames 3 are logged singly and the other 47 are counted in one line.
    h.now += 10000;
    h.Settle();
    size_t malformedLines = 0;
    bool summary = false;
    for (const std::string& line : h.serverLog) {
        EXPECT_EQ(line.find_first_of("\r\n\x1b"), std::string::npos) << line;
        malformedLines += line.find("malformed") != std::string::npos;
        summary = summary || line.find("Dropped 47 more messages") != std::string::npos;
    }
    EXPECT_EQ(malformedLines, 3u);
    EXPECT_TRUE(summary);
    // The name is not dropped from the log: each control character appears as a backslash, an x
    // and two hex digits, so the whole name stays on one line.
    EXPECT_TRUE(std::any_of(h.serverLog.begin(), h.serverLog.end(), [](const std::string& line) {
        return line.find("evil\\x0d\\x0a[info] forged line \\x1b[2J") != std::string::npos;
    }));
}

// Guards against the expiry of a room's last kept place reading the room it had just removed.
TEST(RelayCore, TheLastKeptPlaceExpiringRemovesTheRoom) {
    server::RelayLimits limits;
    limits.rejoinWindowMs = 1000;
    RelayHarness h(limits);
    TestClient& a = h.InLocation("a", 1);
    // Frozen before its link is cut, so the client does not act on the loss and come back for its
    // place.
    a.frozen = true;
    h.Drop(a);
    h.Settle();
    EXPECT_EQ(h.core.GetLobby().RoomCount(), 1u) << "the place keeps the room";
    // At about 16 ms a step this is 1.6 s, past the 1 s for which the place is kept. As nobody
    // else is in the room, it goes together with the place.
    for (int i = 0; i < 100; ++i) {
        h.Step();
    }
    EXPECT_EQ(h.core.GetLobby().RoomCount(), 0u);
}
