/*
 * Drives the friends panel on simulated clients, once from the main menu and once inside a room.
 * Friends are put straight into each client's FriendsManager under the other player's user id,
 * then the panel is opened and its rows read. In the main menu the rows wait for the lookup to
 * answer and then offer a way to join; in a room they carry no status, and a removal travels to
 * the other player. Network effects need steps of the harness, hence the StepUntil calls.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMarkup.h"
#include "engine/ui/UiQuery.h"
#include "game/core/PlayerData.h"
#include "game/net/NetworkManager.h"
#include "game/social/FriendListEntry.h"
#include "game/social/FriendsManager.h"
#include "game/social/MainFriendsPanel.h"
#include "game/social/RemoveFriendPanel.h"
#include "game/ui/GameManager.h"
#include "game/ui/StartPanel.h"
#include "harness/ClientQueries.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;

constexpr int Location = 1;

// Friends are matched by this user id and not by the actor number, which serves here only to find
// the client's own player.
std::string OwnId(HarnessClient& c) {
    return Net(c).GetPlayer(Net(c).LocalActorNumber())->userId;
}

MainFriendsPanel& Panel(HarnessClient& c) {
    return *engine::FindWidget<MainFriendsPanel>(c.App(), "Global menu/Friends");
}

// A failed ASSERT leaves only this helper, not the calling test, which goes on to its next check.
void Press(HarnessClient& c, const std::string& path) {
    auto* button = engine::FindWidget<engine::Button>(c.App(), path);
    ASSERT_NE(button, nullptr) << path;
    ASSERT_TRUE(button->Click()) << path;
}

// Entries is a pool that keeps rows no longer needed, merely hidden. After one of ten friends is
// removed it still holds ten, and this returns nine.
std::vector<FriendListEntry*> ShownRows(HarnessClient& c) {
    std::vector<FriendListEntry*> rows;
    for (FriendListEntry* row : Panel(c).Entries()) {
        if (row->Object().ActiveSelf()) {
            rows.push_back(row);
        }
    }
    return rows;
}

// Uses EXPECT because the ASSERT macros return without a value and so cannot be used in a function
// that returns one.
HarnessClient& AddPlayer(GameHarness& h, const std::string& name) {
    auto& c = h.AddClient(name);
    PlayerData::Of(c.App()).SetPlayerName(name);
    EXPECT_TRUE(h.ConnectAll());
    return c;
}

TEST(FriendsPanel, FromTheMainMenuAFriendInARoomCanBeJoinedAfterTheLookupAnswers) {
    GameHarness h;
    auto& ann = AddPlayer(h, "Ann");
    auto& bob = AddPlayer(h, "Bob");
    ASSERT_TRUE(h.EnterLocation(bob, Location));
    h.Step(10);
    // The name starts like a tag, so the row must escape it to show it as typed. The second
    // friend's id belongs to no client, which makes that row offline.
    FriendsManager::Of(ann.App()).AddFriend(OwnId(bob), "<3 Bob>", 4, 1);
    FriendsManager::Of(ann.App()).AddFriend("someone-away", "Cid", 2, 0);
    // The lookup is sent before the panel opens and no step runs in between, so the panel is sure
    // to open while the answer is still pending.
    Net(ann).FindFriends();

    engine::FindWidget<StartPanel>(ann.App(), "Main menu/Main")->ShowFriends();
    MainFriendsPanel& panel = Panel(ann);
    ASSERT_TRUE(panel.Object().ActiveSelf());
    EXPECT_FALSE(panel.IsListReady()) << "the service has not answered yet";
    EXPECT_TRUE(engine::FindUiObject(ann.App(), "Global menu/Friends/Waiting")->ActiveSelf());
    ASSERT_TRUE(h.StepUntil([&] { return panel.IsListReady(); }, 60)) << "the list comes without reopening";
    EXPECT_FALSE(engine::FindUiObject(ann.App(), "Global menu/Friends/Waiting")->ActiveSelf());

    const auto rows = ShownRows(ann);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->NameText()->text, engine::EscapeMarkup("<3 Bob>"));
    EXPECT_EQ(rows[0]->NumberText()->text, "1");
    EXPECT_TRUE(rows[0]->ShowsConnect());
    EXPECT_FALSE(rows[0]->ShowsOffline());
    EXPECT_TRUE(rows[1]->ShowsOffline()) << "a friend in no room";

    rows[0]->OnConnectClick();
    EXPECT_FALSE(panel.Object().ActiveSelf()) << "the panel makes way for the friend's room";
    // Being in the room is not enough: the location's GameManager must exist as well before the
    // join counts as finished.
    ASSERT_TRUE(h.StepUntil([&] { return Net(ann).InRoom() && GameManager::Instance(ann.App()); }, 300));
    EXPECT_EQ(Net(ann).Client()->CurrentRoom().name, Net(bob).Client()->CurrentRoom().name);
}

TEST(FriendsPanel, InARoomRowsShowNoStatusAndARemovalIsToldAtOnce) {
    GameHarness h;
    auto& ann = AddPlayer(h, "Ann");
    auto& bob = AddPlayer(h, "Bob");
    ASSERT_TRUE(h.EnterLocation(ann, Location));
    ASSERT_TRUE(h.EnterLocation(bob, Location));
    h.Step(10);
    FriendsManager& annFriends = FriendsManager::Of(ann.App());
    // Nine absent friends and then Bob make ten rows, with Bob at index 9. Removing him leaves
    // nine, the last numbered 9.
    for (int i = 0; i < 9; ++i) {
        annFriends.AddFriend("away-" + std::to_string(i), "Away " + std::to_string(i), i, 0);
    }
    annFriends.AddFriend(OwnId(bob), "Bob", 1, 0);
    // Bob needs Ann in his own store too, or the final check that he loses her would pass without
    // any message.
    FriendsManager::Of(bob.App()).AddFriend(OwnId(ann), "Ann", 1, 0);

    Press(ann, "Game menu/Game/SocialButtons/FriendsButton");
    MainFriendsPanel& panel = Panel(ann);
    ASSERT_TRUE(h.StepUntil([&] { return panel.IsListReady(); }, 60));
    auto rows = ShownRows(ann);
    ASSERT_EQ(rows.size(), 10u);
    for (FriendListEntry* row : rows) {
        EXPECT_FALSE(row->ShowsConnect() || row->ShowsOffline()) << "no status inside a room";
    }

    // This only opens the dialog; the friend is removed when the dialog's own button is pressed.
    rows[9]->OnRemoveClick();
    RemoveFriendPanel& dialog = *panel.RemovePanel();
    ASSERT_TRUE(dialog.Object().ActiveSelf());
    Press(ann, "Global menu/Friends/RemoveFriend/RemoveButton");
    EXPECT_FALSE(dialog.Object().ActiveSelf());
    rows = ShownRows(ann);
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows.back()->NumberText()->text, "9");
    EXPECT_EQ(panel.Entries().size(), 10u) << "the tenth row stays in the pool, hidden";
    EXPECT_FALSE(annFriends.IsFriend(OwnId(bob)));
    EXPECT_TRUE(annFriends.GetFriendsToRemoveList().empty()) << "told at once, nothing left to tell";
    // Bob's store changes only once the message reaches him, some steps after Ann's has changed.
    ASSERT_TRUE(h.StepUntil([&] { return !FriendsManager::Of(bob.App()).IsFriend(OwnId(ann)); }, 30));
}

}  // namespace
}  // namespace game
