// Room caps as shares: what one member fills up is refused to that member alone, and whoever joins next
// still finds its own share free; the bytes a room replays stay bounded and go out in slices.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "multiplayer/protocol/MessageCodec.h"
#include "multiplayer/protocol/RelayFrameLimit.h"
#include "multiplayer/server/RoomShares.h"
#include "tests/multiplayer/RelayHarness.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::test;

namespace {

// Caps of one holder under the relay's default limits and 16 players. The tests take their
// expected counts from here rather than spelling out numbers, so a changed default moves the
// expectations with it. A test that passes its own limits to the harness must not compare against
// these.
const server::ShareCaps kCaps = server::RoomShares::CapsFor(server::RelayLimits{}, 16);  // a location room

// Sends count messages at 500 a second, under the relay's rate limit.
void Paced(RelayHarness& h, int count, const std::function<void(int)>& send) {
    // A step of 200 ms after each hundred sends gives the 500 a second. What follows the last full
    // hundred is not stepped: 60 sends never step at all, and 1024 leave 24 waiting, so callers
    // settle afterwards. The pace counts calls of send, so a callback that issues two messages
    // doubles the rate.
    for (int i = 0; i < count; ++i) {
        send(i);
        if (i % 100 == 99) {
            h.Step(200);
        }
    }
}

// The size is that of the payload alone; an encoded message carrying it is somewhat larger, which
// matters wherever a test divides a byte cap by an entry's size.
Value Blob(size_t bytes) {
    return Value(std::string(bytes, 'x'));
}

// Counts everything the client's recorder has gathered since it was made or last cleared, so a
// later call returns a running total, not what is new since the call before.
size_t Refused(const TestClient& c, RefusalCause cause) {
    return static_cast<size_t>(std::count_if(c.recorder.refusals.begin(), c.recorder.refusals.end(),
                                             [&](const auto& r) { return r.second == cause; }));
}

// What an honest joiner does on entering: its avatar, a cached event and a buffered call.
void PlayAsAJoinerDoes(RelayHarness& h, TestClient& joiner) {
    // The buffered call needs the avatar's view id, which the joiner learns only once the relay
    // has answered, hence the settle before created.back() is read. That entry is the joiner's own
    // avatar only as long as nobody else instantiates in between.
    joiner->Instantiate("Avatar", {}, {0, 0, 0, 1});
    h.Settle();
    const int32_t avatar = joiner.recorder.created.back().viewId;
    joiner->RaiseEvent(7, Value(1), {ReceiverGroup::All, {}, EventCaching::AddToRoomCache});
    joiner->Rpc(avatar, "SetPlayerModel", RpcTarget::All, {Value(3)}, true);
    h.Settle();
}

}  // namespace

TEST(RoomShares, AMemberPastItsShareIsRefusedAloneAndTheNextJoinerStillSpawns) {
    // Encoded size of one entry as the last case floods it: event 9 with a 4000 byte blob, marked
    // as coming from the cache. Dividing the byte cap by it gives the number of whole entries that
    // fit, rounded down.
    const size_t blobEvent = EncodeMessage(EventDelivery{9, Value(std::string(4000, 'x')), 2, true}).size();
    struct Case {
        const char* name;
        std::function<void(RelayHarness&, TestClient&)> flood;
        RefusalCause cause;
        size_t kept;  // entries of the flooder the room holds afterwards, of the flooded kind
    };
    // Each flood sends more of one kind than a single share takes, and names the refusal that must
    // follow. A new case has to exceed its own cap before it meets another one, or the cause and
    // the kept count will not match.
    const std::vector<Case> cases = {
        {"objects",
         [](RelayHarness& h, TestClient& c) {
             // The flooder already owns the avatar made before the flood, and it counts too: the
             // share is full after kCaps.objects - 1 of these, and the others are refused.
             Paced(h, 1024, [&](int) { c->Instantiate("Avatar", {}, {0, 0, 0, 1}); });
         },
         RefusalCause::ObjectShare, kCaps.objects},
        {"cached events",
         [](RelayHarness& h, TestClient& c) {
             Paced(h, 500, [&](int i) {
                 c->RaiseEvent(9, Value(i), {ReceiverGroup::Others, {}, EventCaching::AddToGlobalCache});
             });
         },
         RefusalCause::EventShare, kCaps.events},
        {"buffered calls",
         [](RelayHarness& h, TestClient& c) {
             Paced(h, 500, [&](int i) {
                 // Every call has its own method name because a newer buffered call of the same
                 // method on the same view replaces the older one; with a single name the flooder
                 // would hold one call and never reach the cap.
                 c->Rpc(1, "Spam" + std::to_string(i), RpcTarget::Others, {Value(i)}, true);
             });
         },
         RefusalCause::CallShare, kCaps.calls},
        {"bytes kept for joiners",
         [](RelayHarness& h, TestClient& c) {
             Paced(h, 60, [&](int) {
                 // Few but large entries, 60 times 4000 bytes, so that the byte cap is reached
                 // before the cap on the number of events.
                 c->RaiseEvent(9, Blob(4000), {ReceiverGroup::Others, {}, EventCaching::AddToRoomCache});
             });
         },
         RefusalCause::ReplayBytesShare, kCaps.bytes / blobEvent},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        RelayHarness h;
        TestClient& master = h.InLocation("master", 1);
        TestClient& flooder = h.InLocation("flooder", 1);
        flooder->Instantiate("Avatar", {}, {0, 0, 0, 1});  // view 1, the target of the calls
        h.Settle();
        t.flood(h, flooder);
        h.Settle(20);
        const server::Room& room = *h.core.GetLobby().FindByName(master->CurrentRoom().name);
        const server::Holding held = room.shares.Of(flooder->LocalActorNumber());
        // The byte flood consists of cached events, so it is measured by held.events just like the
        // event flood.
        const size_t kept = t.cause == RefusalCause::ObjectShare ? held.objects
                            : t.cause == RefusalCause::CallShare ? held.calls
                                                                 : held.events;
        EXPECT_EQ(kept, t.kept);
        EXPECT_GT(Refused(flooder, t.cause), 0u);
        EXPECT_TRUE(flooder.recorder.disconnects.empty()) << "refused, not kicked";
        EXPECT_TRUE(master.recorder.refusals.empty());

        TestClient& joiner = h.InLocation("joiner", 1);
        ASSERT_TRUE(joiner->InRoom());
        PlayAsAJoinerDoes(h, joiner);
        EXPECT_TRUE(joiner.recorder.refusals.empty());
        // Nothing else is instantiated after the flood, so the newest object the master saw must
        // be the joiner's.
        EXPECT_EQ(master.recorder.created.back().creatorActor, joiner->LocalActorNumber())
            << "the joiner's avatar reached the room";
    }
}

TEST(RoomShares, TheMastersRoomObjectsCountAgainstTheRoomsOwnShare) {
    RelayHarness h;
    TestClient& master = h.InLocation("master", 1);
    // Five more than the share holds, so exactly five refusals are expected. The last argument
    // makes them room objects, charged to the room instead of the master, which is why the avatar
    // afterwards still succeeds and the master sees kCaps.objects + 1 objects in all.
    for (size_t i = 0; i < kCaps.objects + 5; ++i) {
        master->Instantiate("Coin", {}, {0, 0, 0, 1}, true);
    }
    h.Settle();
    EXPECT_EQ(Refused(master, RefusalCause::ObjectShare), 5u);
    master->Instantiate("Avatar", {}, {0, 0, 0, 1});
    h.Settle();
    EXPECT_EQ(Refused(master, RefusalCause::ObjectShare), 5u) << "the master's own share is untouched";
    EXPECT_EQ(master.recorder.created.size(), kCaps.objects + 1);
}

// Global cache entries outlive their senders; they pass to the room's share, whose oldest go first, so a
// room that many have filled and left replays no more than its caps to the next joiner.
TEST(RoomShares, GlobalEventsOfLeaversDoNotMakeLaterJoinsExpensive) {
    RelayHarness h;
    TestClient& master = h.InLocation("master", 1);
    // Each round has a newcomer overfill its own share and leave, so its entries pass to the
    // room's share and push out older ones. The event code tells the rounds apart: 100 for the
    // first filler, 105 for the last. The master stays throughout, so the room is never empty
    // between rounds.
    for (int round = 0; round < 6; ++round) {
        TestClient& filler = h.InLocation("filler" + std::to_string(round), 1);
        for (int i = 0; i < 40; ++i) {
            filler->RaiseEvent(static_cast<uint8_t>(100 + round), Blob(4000),
                               {ReceiverGroup::Others, {}, EventCaching::AddToGlobalCache});
        }
        h.Settle();
        EXPECT_GT(Refused(filler, RefusalCause::ReplayBytesShare), 0u);
        filler->LeaveRoom();
        h.Settle();
    }
    // The counter runs for the whole relay and already includes what the fillers were sent on
    // joining, so only the difference belongs to the late joiner.
    const uint64_t before = h.core.Stats().replayBytesOut;
    TestClient& late = h.InLocation("late", 1);
    h.Settle(10);
    const uint64_t replayed = h.core.Stats().replayBytesOut - before;
    EXPECT_LE(replayed, kCaps.bytes) << "only the room's own share of what leavers left";
    // The lower bound keeps the test from passing when the leavers' events are simply dropped.
    EXPECT_GT(replayed, kCaps.bytes / 2);
    ASSERT_FALSE(late.recorder.events.empty());
    EXPECT_EQ(late.recorder.events.back().code, 105) << "the newest stay, the oldest went";
    EXPECT_TRUE(master->InRoom());
}

// In a room that keeps what leavers leave, their objects pass to the room's share; the oldest go when
// it is full, and the master's own room objects stay.
TEST(RoomShares, ObjectsLeaversLeftPassToTheRoomsShareOldestFirst) {
    RelayHarness h;
    TestClient& master = h.Connected("master");
    // The room is created by hand because cleanupCacheOnLeave has to be off before anyone joins;
    // the objects of leavers would not stay otherwise.
    RoomOptions options = LocationRoom(1);
    options.cleanupCacheOnLeave = false;
    master->CreateRoom("keeps", options);
    h.Settle();
    master->Instantiate("Portal", {}, {0, 0, 0, 1}, true);
    h.Settle();
    const int32_t portal = master.recorder.created.at(0).viewId;
    for (int round = 0; round < 2; ++round) {
        TestClient& leaver = h.Connected("leaver" + std::to_string(round));
        leaver->JoinRoom("keeps");
        h.Settle();
        // Exactly one full share, so nothing is refused and every crate is there to be handed over
        // when the leaver goes.
        Paced(h, static_cast<int>(kCaps.objects), [&](int) {
            leaver->Instantiate("Crate", {}, {0, 0, 0, 1});
        });
        h.Settle();
        ASSERT_TRUE(leaver.recorder.refusals.empty());
        leaver->LeaveRoom();
        h.Settle();
    }
    const server::Room& room = *h.core.GetLobby().FindByName("keeps");
    EXPECT_EQ(room.shares.Of(server::RoomShares::kRoomHolder).objects, kCaps.objects);
    EXPECT_EQ(room.objects.size(), kCaps.objects);
    EXPECT_TRUE(room.objects.contains(portal));
    // With a cap of 4: the portal and the first leaver's 4 crates make 5, so one crate goes; 4
    // more arrive and 4 more go. That is 5 destroyed, the cap plus one, and the portal stays with
    // 3 crates of the second leaver.
    EXPECT_EQ(master.recorder.destroyed.size(), kCaps.objects + 1)
        << "the first leaver's crates and one more";
    EXPECT_EQ(master.recorder.destroyed.front(), portal + 1);
}

// A large replay goes out over several ticks; what the room does meanwhile reaches the joiner after the
// last slice, so the joiner sees the room in the order it happened.
TEST(RoomShares, ASlicedReplayKeepsTheRoomsOrder) {
    server::RelayLimits limits;
    // Ten events of 4000 bytes come to 40,000 bytes of payload, nearly five slices of 8192, so the
    // replay cannot finish in one.
    limits.replaySliceBytes = 8 * 1024;
    RelayHarness h(limits);
    TestClient& member = h.InLocation("member", 1);
    member->Instantiate("Crate", {}, {0, 0, 0, 1});
    for (int i = 0; i < 10; ++i) {
        member->RaiseEvent(static_cast<uint8_t>(10 + i), Blob(4000),
                           {ReceiverGroup::Others, {}, EventCaching::AddToRoomCache});
    }
    h.Settle();
    const int32_t crate = member.recorder.created.at(0).viewId;

    TestClient& joiner = h.AddClient("joiner");
    h.Settle();
    joiner->JoinRoom(member->CurrentRoom().name);
    // A single step, not a settle: the joiner must be in the room while most of the replay is
    // still waiting, or the live event and the destroy below would not fall in the middle of it.
    h.Step();
    ASSERT_TRUE(joiner->InRoom());
    EXPECT_LT(joiner.recorder.events.size(), 10u) << "the first slice holds part of the replay";
    member->RaiseEvent(99, Value("live"), {ReceiverGroup::Others, {}, EventCaching::None});
    member->Destroy(crate);
    h.Settle(10);

    ASSERT_EQ(joiner.recorder.events.size(), 11u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(joiner.recorder.events[i].code, 10 + i);
        EXPECT_TRUE(joiner.recorder.events[i].fromCache);
    }
    EXPECT_EQ(joiner.recorder.events[10].code, 99) << "live traffic waits behind the replay";
    // Both outcomes are allowed: the crate may never reach the joiner, or may be built and then
    // removed. Only a crate built and left standing fails.
    const bool crateBuilt = std::any_of(joiner.recorder.created.begin(), joiner.recorder.created.end(),
                                        [&](const ObjectCreated& o) { return o.viewId == crate; });
    const bool crateRemoved = std::find(joiner.recorder.destroyed.begin(), joiner.recorder.destroyed.end(),
                                        crate) != joiner.recorder.destroyed.end();
    EXPECT_TRUE(!crateBuilt || crateRemoved) << "no object the room no longer holds is left at the joiner";
}

TEST(RoomShares, PropertiesPastTheirSizeAreRefusedToTheirSender) {
    server::RelayLimits limits;
    limits.maxPlayerPropertyBytes = 6000;
    RelayHarness h(limits);
    TestClient& master = h.InLocation("master", 1);
    TestClient& other = h.InLocation("other", 1);
    master->SetPlayerProperties({{"blob", Blob(4000)}});
    h.Settle();
    // Forgets what the other member saw so far, so that the check for room properties covers only
    // the updates sent from here on.
    other.recorder.Clear();
    // These 5000 bytes would fit the limit of 6000 alone, but not on top of the 4000 the player
    // already has. The update is refused as a whole.
    master->SetPlayerProperties({{"more", Blob(4000)}, {"extra", Blob(1000)}});
    master->SetNickName(std::string(4000, 'n'));
    Properties large;
    for (int i = 0; i < 9; ++i) {
        large.emplace("key" + std::to_string(i), Blob(4000));
    }
    master->SetRoomProperties(large);
    h.Settle();
    // One refusal each for the player's properties, the nickname and the room's properties.
    EXPECT_EQ(Refused(master, RefusalCause::PropertiesTooLarge), 3u);
    EXPECT_FALSE(other.recorder.Saw("roomProps"));
    const client::RoomPlayer& seen = other->CurrentRoom().players.at(1);
    EXPECT_TRUE(seen.properties.contains("blob")) << "within the size it passed";
    EXPECT_FALSE(seen.properties.contains("more"));
    EXPECT_NE(seen.nickName.size(), 4000u);
}

TEST(RoomShares, OneAddressMakesAtMostItsCapOfRooms) {
    server::RelayLimits limits;
    limits.maxRoomsPerAddress = 2;
    RelayHarness h(limits);
    // Works on a bare link because the address must be set before the link connects. Returns the
    // code of the first failed room operation, or Ok when no such message arrived. The links stay
    // open, so the earlier rooms still count when the next one is asked for.
    const auto create = [&](const std::string& address, const std::string& name) {
        server::PeerId link = h.hub.OpenLink();
        h.hub.SetLinkAddress(link, address);
        h.hub.ConnectLink(link);
        h.Step();
        h.hub.SendOnLink(link, Channel::Reliable, EncodeMessage(ProvenLogin(name)));
        h.hub.SendOnLink(link, Channel::Reliable, EncodeMessage(CreateRoom{name, LocationRoom(1), {}}));
        h.Settle();
        std::vector<server::InMemoryHub::LinkEvent> events;
        h.hub.PollLink(link, events);
        for (const auto& e : events) {
            // Reads with the relay's frame limit instead of the default one; a frame that does not
            // decode is passed over.
            auto m = e.kind == server::InMemoryHub::LinkEvent::Kind::Frame
                         ? DecodeMessage(e.frame, {.maxMessageSize = kMaxRelayFrameSize}, nullptr)
                         : std::nullopt;
            if (m && std::holds_alternative<RoomOperationFailed>(*m)) {
                return std::get<RoomOperationFailed>(*m).code;
            }
        }
        return RoomErrorCode::Ok;
    };
    EXPECT_EQ(create("10.0.0.1", "one"), RoomErrorCode::Ok);
    EXPECT_EQ(create("10.0.0.1", "two"), RoomErrorCode::Ok);
    EXPECT_EQ(create("10.0.0.1", "three"), RoomErrorCode::AddressRoomLimit);
    EXPECT_EQ(create("10.0.0.2", "elsewhere"), RoomErrorCode::Ok) << "another address is not held back";
    TestClient& player = h.InLocation("player", 1);
    EXPECT_TRUE(player->InRoom());
}

// Sixteen players at their record's size make a snapshot far over the message limit of a client; it
// still reaches a joiner whole.
TEST(RoomShares, AFullRoomsSnapshotReachesAJoiner) {
    RelayHarness h;
    for (int i = 0; i < 16; ++i) {
        TestClient& c = h.AddClient("p" + std::to_string(i));
        c->SetNickName(std::string(500, 'n'));
        c->SetPlayerProperties({{"blob", Blob(3700)}, {"more", Blob(3700)}});
        h.Settle();
        // The first player finds no room and creates it below; the others then match it by its
        // map. Name and properties are set beforehand, so each enters with its full record of 500
        // + 2 * 3700 = 7900 bytes.
        c->JoinRandomRoom({{"map", Value(1)}}, 16);
        h.Settle();
        if (!c->InRoom()) {
            c->CreateRoom("full", LocationRoom(1));
            h.Settle();
        }
        ASSERT_TRUE(c->InRoom()) << i;
    }
    // The last client to join is the one whose snapshot had to carry all sixteen records.
    const client::RoomInfo& seen = h.clients.back()->CurrentRoom();
    EXPECT_EQ(seen.players.size(), 16u);
    EXPECT_TRUE(std::all_of(seen.players.begin(), seen.players.end(),
                            [](const auto& p) { return p.second.properties.contains("blob"); }));
    // Guards the test's premise, with 8000 as a round figure per player: if the default message
    // limit grew past this, the snapshot would no longer be oversized and the test would show
    // nothing.
    EXPECT_GT(16 * 8000u, DecodeLimits{}.maxMessageSize);
}

// A buffered call stands for the sender's older call of the same method on the same view: a joiner needs
// only the newest, so changing a character all session long never fills the sender's share.
TEST(RoomShares, ANewerBufferedCallOfTheSameMethodAndViewReplacesTheSendersOlderOne) {
    RelayHarness h;
    TestClient& changer = h.InLocation("changer", 1);
    TestClient& other = h.InLocation("other", 1);
    changer->Instantiate("Avatar", {}, {0, 0, 0, 1});
    other->Instantiate("Avatar", {}, {0, 0, 0, 1});
    h.Settle();
    // Relies on the changer's avatar having been created first, as it was asked for first.
    const int32_t avatar = changer.recorder.created.at(0).viewId;
    const int32_t otherAvatar = changer.recorder.created.at(1).viewId;
    other->Rpc(avatar, "SetPlayerModel", RpcTarget::All, {Value(1)}, true);  // another sender's call stays
    Paced(h, 200, [&](int i) {
        changer->Rpc(avatar, "SetPlayerModel", RpcTarget::All, {Value(i)}, true);
        changer->Rpc(avatar, "RpcSetTitle", RpcTarget::Others, {Value("Ann"), Value(i)}, true);
    });
    changer->Rpc(otherAvatar, "SetPlayerModel", RpcTarget::All, {Value(7)}, true);  // another view's stays
    h.Settle(20);
    EXPECT_TRUE(changer.recorder.refusals.empty());
    const server::Room& room = *h.core.GetLobby().FindByName(changer->CurrentRoom().name);
    // Two methods on the changer's avatar and one on the other's avatar; the 200 rounds leave only
    // their last call of each method. The other member's own call makes the fourth in the room.
    EXPECT_EQ(room.shares.Of(changer->LocalActorNumber()).calls, 3u);
    EXPECT_EQ(room.bufferedRpcs.size(), 4u);

    TestClient& joiner = h.InLocation("joiner", 1);
    h.Settle(20);
    std::vector<std::string> replayed;
    for (const ReceivedRpc& rpc : joiner.recorder.rpcs) {
        // Each entry reads: 1 if the call is on the changer's avatar, the method, its last
        // argument, and 1 if the changer sent it. So "1RpcSetTitle:199 from 1" is the title call
        // of the last round, whose first argument is left out.
        replayed.push_back(std::to_string(rpc.viewId == avatar) + rpc.method + ":" +
                           std::to_string(rpc.args.back().GetInt().value_or(-1)) + " from " +
                           std::to_string(rpc.sender == changer->LocalActorNumber()));
    }
    EXPECT_EQ(replayed, (std::vector<std::string>{"1SetPlayerModel:1 from 0", "1SetPlayerModel:199 from 1",
                                                  "1RpcSetTitle:199 from 1", "0SetPlayerModel:7 from 1"}))
        << "in the order of the newest calls";
}
