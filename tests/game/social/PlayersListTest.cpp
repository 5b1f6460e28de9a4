/*
 * Runs several clients in one location and checks that the players list, the player card and the
 * mute button agree with what the other clients do. A change is made on one client, by a setter, a
 * button press or a raised network event; a few frames are stepped so that it can travel, and the
 * widgets of another client are read. Room adds the players one after another, and each is settled
 * in the location before the next arrives, so the tests can rely on the order of joining.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMarkup.h"
#include "engine/ui/UiQuery.h"
#include "game/core/Linker.h"
#include "game/core/PlayerData.h"
#include "game/net/EventCodes.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/social/GamePlayerPanel.h"
#include "game/social/PlayersListEntry.h"
#include "game/social/PlayersListManager.h"
#include "game/social/PlayersListPanel.h"
#include "game/ui/GameManager.h"
#include "harness/ClientQueries.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;

constexpr int Location = 1;

// Dereferences the manager without a check, so the client must have come through Room::Add, which
// waits until that manager exists.
PlayersListPanel& List(HarnessClient& c) {
    return *PlayersListManager::Instance(c.App())->Panel();
}

GamePlayerPanel& Card(HarnessClient& c) {
    return *engine::FindWidget<GamePlayerPanel>(c.App(), "Game menu/PlayerCard");
}

// False both when no button is found at the path and when the button does not accept the click, so
// a test can assert on it directly.
bool Press(HarnessClient& c, const std::string& path) {
    auto* button = engine::FindWidget<engine::Button>(c.App(), path);
    return button && button->Click();
}

struct Room {
    GameHarness h;
    std::vector<HarnessClient*> players;

    // Name and level are set before connecting, so the client already has them when it joins. The
    // closing frames give the clients already there time to notice the newcomer.
    HarnessClient& Add(const std::string& name, int level = 1) {
        auto& c = h.AddClient(name);
        PlayerData::Of(c.App()).SetPlayerName(name);
        PlayerData::Of(c.App()).SetLevel(level);
        EXPECT_TRUE(h.ConnectAll());
        EXPECT_TRUE(h.EnterLocation(c, Location));
        players.push_back(&c);
        EXPECT_TRUE(h.StepUntil([&] { return PlayersListManager::Instance(c.App()) != nullptr; }));
        h.Step(20);
        return c;
    }
};

// The panel keeps a fixed set of row objects and leaves the spare ones inactive, so the active
// ones have to be picked out. Their order is kept, and the tests index into it.
std::vector<PlayersListEntry*> ShownRows(HarnessClient& c) {
    std::vector<PlayersListEntry*> rows;
    for (PlayersListEntry* row : List(c).Entries()) {
        if (row->Object().ActiveSelf()) {
            rows.push_back(row);
        }
    }
    return rows;
}

TEST(PlayersList, OneRowPerMemberTheLocalOneMarkedAndTheCountShown) {
    Room r;
    auto& ann = r.Add("Ann");
    r.Add("<b>Bob</b>");
    r.Add("Cid");
    ASSERT_TRUE(Press(ann, "Game menu/Game/SocialButtons/PlayersButton"));
    ASSERT_TRUE(List(ann).Object().ActiveSelf());
    // The number of row objects, not of players: with three members, 3 of the 16 are active and 13
    // are spare.
    EXPECT_EQ(List(ann).Entries().size(), 16u);
    const auto rows = ShownRows(ann);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(engine::FindWidget<engine::Text>(ann.App(), "Game menu/PlayersList/Count")->text, "3");
    int local = 0;
    for (PlayersListEntry* row : rows) {
        local += row->IsLocalPlayer() ? 1 : 0;
        // The card button is present on exactly those rows that are not the local player's.
        EXPECT_EQ(engine::FindUiObject(row->Object(), "CardButton")->ActiveSelf(), !row->IsLocalPlayer())
            << "no card of oneself";
    }
    EXPECT_EQ(local, 1);
    // Row 1 belongs to the second player to join. His name holds markup, and the row must show it
    // as plain characters instead of turning bold.
    EXPECT_EQ(rows[1]->NameText()->text, engine::EscapeMarkup("<b>Bob</b>"));
    const auto colour = [](PlayersListEntry* row) {
        return row->Object().GetComponent<engine::Image>()->color;
    };
    // Rows 1 and 2 are compared because neither is the local one, whose marking could differ for
    // another reason.
    EXPECT_NE(colour(rows[1]), colour(rows[2])) << "other rows alternate by position";

    // The rows may sit directly under the list or inside a scroll area. The second path is tried
    // only if the first press fails, so the card is not opened twice.
    ASSERT_TRUE(Press(ann, "Game menu/PlayersList/Rows/Row 1/CardButton") ||
                Press(ann, "Game menu/PlayersList/Scroll/Rows/Row 1/CardButton"));
    EXPECT_TRUE(Card(ann).IsShown());
    EXPECT_EQ(Card(ann).ActiveActorNumber(), rows[1]->PlayerId());
}

TEST(PlayersList, ALevelUpShowsOnEveryListAndOnAnOpenCardAtOnce) {
    Room r;
    auto& ann = r.Add("Ann", 2);
    auto& bob = r.Add("Bob", 3);
    // Opened before the level changes, so the new value has to reach a card already on screen, not
    // merely be read when a card opens.
    GameManager::Instance(bob.App())->ShowPlayerPanel(Actor(ann));
    ASSERT_TRUE(Card(bob).IsShown());
    EXPECT_EQ(Card(bob).LevelText()->text, "2");

    // Set on Ann's client alone; Bob's list and card can learn of it only over the network.
    PlayerData::Of(ann.App()).SetLevel(5);
    r.h.Step(10);
    for (HarnessClient* c : {&ann, &bob}) {
        PlayersListEntry* row = nullptr;
        for (PlayersListEntry* candidate : ShownRows(*c)) {
            // Keeps the earlier find when a row does not match; null after the loop means that Ann
            // is missing from this client's list.
            row = candidate->PlayerId() == Actor(ann) ? candidate : row;
        }
        ASSERT_NE(row, nullptr) << c->name;
        EXPECT_EQ(row->LevelText()->text, "5") << c->name << " sees the new level";
    }
    EXPECT_EQ(Card(bob).LevelText()->text, "5") << "the card follows the player it shows";
}

TEST(PlayersList, TheVoiceButtonShowsWhoTalksAndMutesThem) {
    Room r;
    auto& ann = r.Add("Ann");
    auto& bob = r.Add("Bob");
    ASSERT_TRUE(Press(ann, "Game menu/Game/SocialButtons/PlayersButton"));
    PlayersListEntry* row = nullptr;
    for (PlayersListEntry* candidate : ShownRows(ann)) {
        row = candidate->PlayerId() == Actor(bob) ? candidate : row;
        if (candidate->IsLocalPlayer()) {
            EXPECT_FALSE(engine::FindUiObject(candidate->Object(), "VoiceButton")->ActiveSelf())
                << "none for oneself";
        }
    }
    ASSERT_NE(row, nullptr);
    // Looks the icon up at each call, so it reports the sprite of the moment and not one
    // remembered from before.
    const auto icon = [&] {
        return engine::FindWidget<engine::Image>(row->Object(), "VoiceButton/Icon")->sprite;
    };
    // Sends the talking flag as Bob, with his own actor number as the subject, so no microphone or
    // audio is involved.
    const auto talk = [&](bool active) {
        Net(bob).RaiseEvent(
            VOICE_ACTIVE_MESSAGE_CODE, ReceiverGroup::All,
            EventContent(mp::protocol::ValueArray{EventContent(int32_t(Actor(bob))), EventContent(active)}));
        r.h.Step(5);
    };
    EXPECT_EQ(icon(), "VoiceNormal");
    talk(true);
    EXPECT_EQ(icon(), "VoiceActive");
    // Bob falls silent first, so the click alone accounts for the change to the muted icon.
    talk(false);
    ASSERT_TRUE(engine::FindWidget<engine::Button>(row->Object(), "VoiceButton")->Click());
    EXPECT_TRUE(GameManager::Instance(ann.App())->IsPlayerBanned(Actor(bob)));
    EXPECT_EQ(icon(), "VoiceMuted");
    talk(true);
    EXPECT_EQ(icon(), "VoiceMuted") << "a muted player who talks stays muted";
    // The same button works as a toggle: this second click lifts the mute.
    engine::FindWidget<engine::Button>(row->Object(), "VoiceButton")->Click();
    EXPECT_FALSE(GameManager::Instance(ann.App())->IsPlayerBanned(Actor(bob)));
}

// Guards against a level message that speaks for another player.
TEST(PlayersList, ALevelMessageNamingAnotherActorIsDropped) {
    Room r;
    auto& ann = r.Add("Ann", 2);
    auto& eve = r.Add("Eve", 1);
    // Eve is the sender, yet the first value names Ann. The levels in the room are 2 and 1, so a
    // 99 in Ann's list could only come from this message.
    Net(eve).RaiseEvent(
        LEVEL_UP_MESSAGE_CODE, ReceiverGroup::All,
        EventContent(mp::protocol::ValueArray{EventContent(int32_t(Actor(ann))), EventContent(99)}));
    r.h.Step(10);
    for (PlayersListEntry* row : ShownRows(ann)) {
        EXPECT_NE(row->LevelText()->text, "99");
    }
}

TEST(PlayersList, WalkingUpToAnotherAvatarOffersTheirCard) {
    Room r;
    auto& ann = r.Add("Ann");
    auto& bob = r.Add("Bob");
    NetworkView* bobAvatar = nullptr;
    ASSERT_TRUE(r.h.StepUntil([&] {
        for (auto* view : ann.App().FindObjectsOfType<NetworkView>()) {
            // Ann's client holds views of several owners; the one kept is her copy of an object
            // that Bob owns.
            bobAvatar = view->OwnerActor() == Actor(bob) ? view : bobAvatar;
        }
        return bobAvatar != nullptr;
    }));
    // Time for the avatars to settle, so that the check for a hidden button below is not passed
    // merely because nothing has run yet.
    r.h.Step(30);
    engine::Transform* own = Linker::Instance(ann.App())->PlayerTransform();
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(engine::FindUiObject(ann.App(), "Game menu/Game/ActionButton")->ActiveSelf())
        << "one's own avatar offers no card";
    // Half a unit beside Bob's avatar, as Ann's client sees it. The button then has 20 frames to
    // appear, which leaves room for a proximity check that does not run in each frame.
    own->SetPosition(bobAvatar->GetTransform().Position() + glm::vec3(0.5f, 0, 0));
    ASSERT_TRUE(r.h.StepUntil(
        [&] { return engine::FindUiObject(ann.App(), "Game menu/Game/ActionButton")->ActiveSelf(); }, 20));
    ASSERT_TRUE(Press(ann, "Game menu/Game/ActionButton"));
    ASSERT_TRUE(Card(ann).IsShown());
    EXPECT_EQ(Card(ann).ActiveActorNumber(), Actor(bob));
    EXPECT_EQ(Card(ann).NameText()->text, engine::EscapeMarkup("Bob"));
}

}  // namespace
}  // namespace game
