/*
 * Sends friend requests between clients in a room and checks the friend lists, the player card and
 * the request panel on both sides. A request starts from the card, travels as an event that names
 * its sender, and waits in the receiver's queue, whose head is shown in the panel. Accepting or
 * rejecting changes the receiver at once, moves the panel on, and reaches the requester after some
 * steps. Other tests cover crossing requests, a requester who leaves, removals told late, and
 * messages that must be dropped.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMarkup.h"
#include "engine/ui/UiQuery.h"
#include "game/core/PlayerData.h"
#include "game/net/EventCodes.h"
#include "game/net/NetworkManager.h"
#include "game/social/BlockController.h"
#include "game/social/FriendEventsHandler.h"
#include "game/social/FriendRequestPanel.h"
#include "game/social/FriendsManager.h"
#include "game/social/GamePlayerPanel.h"
#include "game/ui/GameManager.h"
#include "harness/ClientQueries.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;

constexpr int Location = 1;

// The user id the room knows `of` by, as `on` sees it.
std::string UserId(HarnessClient& on, HarnessClient& of) {
    // Works only while `on` has `of` in its room; otherwise the result is an empty string. Ids
    // needed after the players part must be fetched beforehand.
    const PlayerRef p = Net(on).GetPlayer(Actor(of));
    return p ? p->userId : std::string();
}

template <typename T>
T& Find(HarnessClient& c, const std::string& path) {
    engine::GameObject* o = engine::FindUiObject(c.App(), path);
    EXPECT_NE(o, nullptr) << path;
    return *o->GetComponent<T>();
}

GamePlayerPanel& Card(HarnessClient& c) {
    return Find<GamePlayerPanel>(c, "PlayerCard");
}

FriendRequestPanel& RequestPanel(HarnessClient& c) {
    return Find<FriendRequestPanel>(c, "FriendRequest");
}

FriendEventsHandler& Handler(HarnessClient& c) {
    return *c.App().FindObjectOfType<FriendEventsHandler>();
}

// A missing object counts as not shown, so a negative check on it passes too.
bool Shown(engine::GameObject* o) {
    return o && o->ActiveSelf();
}

struct Room {
    GameHarness h;

    HarnessClient& Add(const std::string& name, int location = Location) {
        auto& c = h.AddClient(name);
        PlayerData::Of(c.App()).SetPlayerName(name);
        EXPECT_TRUE(h.ConnectAll());
        Enter(c, location);
        return c;
    }

    void Enter(HarnessClient& c, int location) {
        EXPECT_TRUE(h.EnterLocation(c, location));
        // The handler is looked up in the scene, and Handler() uses it without a null check, so
        // entering is complete only when it exists.
        EXPECT_TRUE(h.StepUntil([&] { return c.App().FindObjectOfType<FriendEventsHandler>() != nullptr; }));
        h.Step(10);
    }

    // `from` opens `to`'s card and taps its add button.
    void Request(HarnessClient& from, HarnessClient& to) {
        // The card must offer its add button, so this does not work for someone who is already a
        // friend or already asked. No step is taken: the request is still on its way when this
        // returns.
        GameManager::Instance(from.App())->ShowPlayerPanel(Actor(to));
        ASSERT_TRUE(Card(from).IsShown());
        ASSERT_TRUE(Shown(Card(from).AddButton()));
        Card(from).AddButton()->GetComponent<engine::Button>()->Click();
    }
};

TEST(FriendRequests, AnAcceptedRequestMakesBothFriendsAndTheCardShowsIt) {
    Room r;
    auto& ann = r.Add("Ann");
    auto& bob = r.Add("<3 you>");
    r.Request(ann, bob);
    // A second tap, made by calling the handler directly. Bob's queue, checked below, must still
    // hold Ann just once.
    Card(ann).OnAddButtonClicked();
    EXPECT_TRUE(Shown(Card(ann).RequestedIndicator()));
    EXPECT_FALSE(Shown(Card(ann).AddButton()));
    ASSERT_TRUE(r.h.StepUntil([&] { return RequestPanel(bob).ActiveRequesterNumber() == Actor(ann); }, 30));
    EXPECT_EQ(Handler(bob).IncomingRequests(), std::vector<int>{Actor(ann)}) << "a second tap sends nothing";
    EXPECT_EQ(RequestPanel(bob).NameText()->text, engine::EscapeMarkup("Ann"));

    // Bob's own list changes within this call, while Ann learns of it through the network, hence
    // the wait for her side.
    RequestPanel(bob).Accept();
    EXPECT_FALSE(RequestPanel(bob).Object().ActiveSelf());
    EXPECT_TRUE(FriendsManager::Of(bob.App()).IsFriend(UserId(bob, ann)));
    ASSERT_TRUE(r.h.StepUntil([&] { return FriendsManager::Of(ann.App()).IsFriend(UserId(ann, bob)); }, 30));
    EXPECT_TRUE(Shown(Card(ann).FriendIndicator())) << "the open card is refreshed";
    EXPECT_FALSE(Shown(Card(ann).RequestedIndicator()));
    // The list keeps the name as typed; the card escapes it when it builds its text. Escaping it
    // in the list as well would show the escape characters to the player.
    EXPECT_EQ(FriendsManager::Of(ann.App()).GetFriendsList().front()->Name, "<3 you>");
    EXPECT_EQ(Card(ann).NameText()->text, engine::EscapeMarkup("<3 you>")) << "names show as typed";
}

TEST(FriendRequests, CrossingRequestsMakeBothFriendsWithNoPanel) {
    Room r;
    auto& ann = r.Add("Ann");
    auto& bob = r.Add("Bob");
    r.Request(ann, bob);
    // Made before any step, so Bob has not yet received Ann's request and his card still offers
    // the button. Each client then gets a request from someone it has asked itself, and must take
    // that as acceptance.
    r.Request(bob, ann);
    r.h.Step(10);
    EXPECT_TRUE(FriendsManager::Of(ann.App()).IsFriend(UserId(ann, bob)));
    EXPECT_TRUE(FriendsManager::Of(bob.App()).IsFriend(UserId(bob, ann)));
    for (HarnessClient* c : {&ann, &bob}) {
        EXPECT_FALSE(RequestPanel(*c).Object().ActiveSelf()) << c->name;
        EXPECT_TRUE(Handler(*c).IncomingRequests().empty()) << c->name;
    }
}

TEST(FriendRequests, QueuedRequestsShowInTurnAndALeavingRequesterIsWithdrawn) {
    Room r;
    auto& me = r.Add("Me");
    auto& ann = r.Add("Ann");
    auto& bob = r.Add("Bob");
    auto& cid = r.Add("Cid");
    auto& dan = r.Add("Dan");
    // A few steps after each request fix the order of arrival, which the queue is expected to
    // keep.
    for (HarnessClient* c : {&ann, &bob, &cid, &dan}) {
        r.Request(*c, me);
        r.h.Step(3);
    }
    r.h.Step(5);
    EXPECT_EQ(Handler(me).IncomingRequests(),
              (std::vector<int>{Actor(ann), Actor(bob), Actor(cid), Actor(dan)}));
    EXPECT_EQ(RequestPanel(me).ActiveRequesterNumber(), Actor(ann)) << "the first stays shown";

    RequestPanel(me).Reject();
    // The next request takes over within the Reject call, with no step needed.
    EXPECT_EQ(RequestPanel(me).ActiveRequesterNumber(), Actor(bob));
    r.h.Step(5);
    // A refusal clears the requested mark on Ann's card without making a friend, so the two checks
    // together tell it from an acceptance.
    EXPECT_FALSE(Card(ann).IsRequested(Actor(me))) << "the refusal reached Ann";
    EXPECT_FALSE(FriendsManager::Of(ann.App()).IsFriend(UserId(ann, me)));

    // Read before Bob is removed, as his client cannot be asked for its number afterwards.
    const int bobActor = Actor(bob);
    r.h.RemoveClient(bob);
    // Bob's request is the one on display, so his leaving must both take it out of the queue and
    // move the panel on.
    ASSERT_TRUE(r.h.StepUntil([&] { return RequestPanel(me).ActiveRequesterNumber() != bobActor; }, 120));
    EXPECT_EQ(RequestPanel(me).ActiveRequesterNumber(), Actor(cid)) << "the next request takes the panel";
    RequestPanel(me).Accept();
    EXPECT_EQ(RequestPanel(me).ActiveRequesterNumber(), Actor(dan));
    RequestPanel(me).Accept();
    EXPECT_FALSE(RequestPanel(me).Object().ActiveSelf());
    // Cid and Dan were accepted; Ann was refused and Bob left before an answer, so two friends
    // remain.
    EXPECT_EQ(FriendsManager::Of(me.App()).GetFriendsList().size(), 2u);
}

TEST(FriendRequests, ARemovalIsToldAtOnceInTheRoomAndAtTheNextSharedJoinOtherwise) {
    Room r;
    auto& ann = r.Add("Ann");
    auto& bob = r.Add("Bob");
    auto& cid = r.Add("Cid");
    // Writes the friendship into both lists directly, which keeps requests and their events out of
    // what is tested here.
    for (HarnessClient* other : {&bob, &cid}) {
        FriendsManager::Of(ann.App()).AddFriend(UserId(ann, *other), other->name, 1, 0);
        FriendsManager::Of(other->App()).AddFriend(UserId(*other, ann), "Ann", 1, 0);
    }
    // Fetched while all three share a room; once Cid has moved, UserId could no longer find the
    // actor.
    const std::string cidId = UserId(ann, cid);
    const std::string annIdForCid = UserId(cid, ann);

    // Bob is in the room: told at once.
    Net(ann).RaiseEvent(
        FRIEND_REQUEST_MSG_CODE, std::vector<int>{Actor(bob)},
        EventContent(mp::protocol::ValueArray{EventContent(int32_t(Actor(ann))), EventContent(false)}));
    // The event holds the sender's actor number and a flag. Here false ends the friendship on
    // Bob's side, where true would ask for one.
    ASSERT_TRUE(r.h.StepUntil([&] { return !FriendsManager::Of(bob.App()).IsFriend(UserId(bob, ann)); }, 30));

    // Cid is elsewhere when Ann removes them: told when Ann next joins a room Cid is in.
    r.Enter(cid, Location + 1);
    FriendsManager::Of(ann.App()).DeleteFriend(cidId, false);
    // Steps that must change nothing: Ann and Cid are in different rooms, so the removal cannot
    // reach Cid yet.
    r.h.Step(10);
    EXPECT_TRUE(FriendsManager::Of(cid.App()).IsFriend(annIdForCid));
    r.Enter(ann, Location + 1);
    ASSERT_TRUE(r.h.StepUntil([&] { return !FriendsManager::Of(cid.App()).IsFriend(annIdForCid); }, 60))
        << "the removed friend learns it at the shared join";
    // Cid's removal stays on the list even after it was delivered. Bob is not on it, because his
    // event was raised by hand and not through DeleteFriend.
    EXPECT_EQ(FriendsManager::Of(ann.App()).GetFriendsToRemoveList().size(), 1u) << "the notice is kept";
}

// Guards against a request, or a removal, forged in another player's name.
TEST(FriendRequests, AMessageNamingAnotherActorAndABlockedRequesterAreDropped) {
    Room r;
    auto& ann = r.Add("Ann");
    auto& bob = r.Add("Bob");
    auto& eve = r.Add("Eve");
    // Eve sends the event, but the number inside is Bob's. The receiver has to compare it with the
    // actor that really sent the event; a mismatch is logged and nothing is queued.
    Net(eve).RaiseEvent(
        FRIEND_REQUEST_MSG_CODE, std::vector<int>{Actor(ann)},
        EventContent(mp::protocol::ValueArray{EventContent(int32_t(Actor(bob))), EventContent(true)}));
    r.h.Step(10);
    EXPECT_TRUE(Handler(ann).IncomingRequests().empty());
    EXPECT_TRUE(ann.App().GetLog().Contains("Dropped a friend request message naming actor"));

    // Blocking comes first and gets a few steps to take effect. Request then asserts that Eve's
    // card still offers the add button, so the block does not stop her tap; what counts is that
    // neither Ann's queue nor her panel shows it.
    BlockController::Instance(ann.App())->BlockPlayer(Actor(eve));
    r.h.Step(5);
    r.Request(eve, ann);
    r.h.Step(10);
    EXPECT_TRUE(Handler(ann).IncomingRequests().empty()) << "a blocked player's request never shows";
    EXPECT_FALSE(RequestPanel(ann).Object().ActiveSelf());
}

}  // namespace
}  // namespace game
