/*
 * Drives the game's social screens end to end: three clients join one location and chat, then
 * Ann's window is clicked through the emoji picker, players list, player card and friends panel.
 * Each Frame polls window input, steps the shared harness by Dt and renders, so clicks, network
 * traffic and drawing advance together. Clicks go to UI paths, and the outcome is read from the
 * game's own objects. The steps build on each other: the last check needs Bob still in the
 * location after Ann has left it.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiHitTest.h"
#include "engine/ui/UiQuery.h"
#include "frontend/Screenshot.h"
#include "frontend/Window.h"
#include "frontend/WindowLoop.h"
#include "frontend/WindowTestGuard.h"
#include "frontend/XvfbSession.h"
#include "game/core/PlayerData.h"
#include "game/net/NetworkManager.h"
#include "game/social/Chat.h"
#include "game/social/FriendListEntry.h"
#include "game/social/FriendsManager.h"
#include "game/social/GamePlayerPanel.h"
#include "game/social/GridPanelsManager.h"
#include "game/social/MainFriendsPanel.h"
#include "game/ui/GameManager.h"
#include "harness/GameHarness.h"
#include "support/WindowClicks.h"

namespace frontend {
namespace {

constexpr float Dt = 1.0f / 60.0f;

// Ann plays in a window; Bob and Cid, headless, share her location.
class SocialWindowTest : public ::testing::Test {
protected:
    // Without a window this returns early and _players and _loop stay empty; the skip or failure
    // already recorded keeps the test body from running and using them.
    void SetUp() override {
        _window = frontend::testing::OpenTestWindow(
            _display, {.title = "social test", .width = 1280, .height = 720, .vsync = false});
        if (_window == nullptr) {
            return;
        }
        // The order fixes the indices: 0 is Ann, 1 is Bob and 2 is Cid, which Ann(), Bob() and the
        // chat lines rely on.
        for (const char* name : {"Ann", "Bob", "Cid"}) {
            auto& c = _harness.AddClient(name);
            game::PlayerData::Of(c.App()).SetPlayerName(name);
            game::PlayerData::Of(c.App()).SetLevel(c.name == "Cid" ? 7 : 3);
            _players.push_back(&c);
        }
        _loop = std::make_unique<WindowLoop>(*_window, Ann().App());
    }

    game::testing::HarnessClient& Ann() { return *_players[0]; }
    game::testing::HarnessClient& Bob() { return *_players[1]; }

    void Frame() {
        _loop->PollInput(Dt);
        _harness.Step(1, Dt);
        _loop->Render();
    }
    // The condition is tested before each frame, so one that already holds costs no frame, and
    // once more at the end. The default 900 frames are 15 seconds of game time. A condition that
    // is never true turns this into a plain wait of maxFrames.
    bool FramesUntil(const std::function<bool()>& condition, int maxFrames = 900) {
        for (int i = 0; i < maxFrames && !condition(); ++i) {
            Frame();
        }
        return condition();
    }
    void Keep(const char* name) {
        // The request comes before the frame whose picture is wanted. That frame runs even when no
        // folder is set, so the test takes the same steps with or without saved pictures.
        _loop->RequestCapture();
        Frame();
        if (const char* folder = std::getenv("FRONTEND_TEST_SCREENSHOTS")) {
            SavePng(*_loop->LastCapture(), std::filesystem::path(folder) / name);
        }
    }

    engine::Rect RectOf(const std::string& path) {
        return engine::FindUiObject(Ann().App(), path)->GetComponent<engine::RectTransform>()->ScreenRect();
    }
    // Place among its siblings: a later sibling is drawn over an earlier one.
    std::ptrdiff_t DrawOrder(const std::string& path) {
        // The index counts within one parent, so two results compare only for siblings, as
        // ControlsHint, PlayersList and PlayerCard are under Game menu.
        const engine::Transform& object = engine::FindUiObject(Ann().App(), path)->GetTransform();
        const auto& siblings = object.Parent()->Children();
        return std::find(siblings.begin(), siblings.end(), &object) - siblings.begin();
    }

    // A press where the button shows, as a player's click.
    void AnnClicks(const std::string& path) {
        ASSERT_TRUE(testsupport::ClickWhereShown(Ann().App(), path));
        Frame();
    }

    // Members are destroyed in reverse order: the loop goes before the window and the client it
    // refers to, and the display goes last.
    testing::XvfbSession _display;
    std::unique_ptr<Window> _window;
    game::testing::GameHarness _harness;
    std::vector<game::testing::HarnessClient*> _players;
    std::unique_ptr<WindowLoop> _loop;
};

TEST_F(SocialWindowTest, ChatPickerPlayersCardAndFriendsAreReachedByClicks) {
    // Each player is connected and in the location before the next one starts, so Ann enters
    // first.
    for (auto* c : _players) {
        ASSERT_TRUE(
            FramesUntil([&] { return game::NetworkManager::Instance(c->App())->IsConnectedAndReady(); }));
        game::NetworkManager::Instance(c->App())->JoinOrCreateLocation(1);
        ASSERT_TRUE(FramesUntil([&] { return game::GameManager::Instance(c->App()) != nullptr; })) << c->name;
    }
    FramesUntil([] { return false; }, 30);
    for (auto [who, line] : {std::pair{1, "hi Ann!"},
                             {2, "anyone for the flag game?"},
                             {0, "sure, let's go"},
                             {1, "see you at the flag"}}) {
        game::Chat::Instance(_players[who]->App())->SendChatMessage(line);
        FramesUntil([] { return false; }, 10);
    }
    Keep("location-chat.png");

    AnnClicks("Game menu/Game/SocialButtons/EmojiButton");
    game::GridPanelsManager& picker = *game::GameManager::Instance(Ann().App())->GridPanels();
    ASSERT_TRUE(picker.IsOpen());
    Keep("emoji-picker.png");
    AnnClicks("Game menu/Game/Picker/Frame/CloseButton");
    EXPECT_FALSE(picker.IsOpen());

    AnnClicks("Game menu/Game/SocialButtons/PlayersButton");
    ASSERT_TRUE(engine::FindUiObject(Ann().App(), "Game menu/PlayersList")->ActiveSelf());
    Keep("players-list.png");
    const std::string row = "Game menu/PlayersList/Scroll/Rows/Row 1/";
    for (const char* label : {"Name", "LevelIcon", "Level"}) {
        for (const char* button : {"VoiceButton", "CardButton", "BlockButton"}) {
            EXPECT_FALSE(testsupport::Overlap(RectOf(row + label), RectOf(row + button)))
                << button << " covers " << label;
        }
    }
    for (const char* panel : {"Game menu/PlayersList", "Game menu/PlayerCard"}) {
        EXPECT_LT(DrawOrder("Game menu/ControlsHint"), DrawOrder(panel))
            << "the controls hint shows over " << panel;
    }
    AnnClicks("Game menu/PlayersList/Scroll/Rows/Row 1/CardButton");
    auto* card = engine::FindWidget<game::GamePlayerPanel>(Ann().App(), "Game menu/PlayerCard");
    ASSERT_TRUE(card->IsShown());
    Keep("player-card.png");
    AnnClicks("Game menu/PlayerCard/CloseButton");
    AnnClicks("Game menu/PlayersList/CloseButton");

    // Bob is stored as a friend; back in the main menu Ann sees him in his room.
    auto* net = game::NetworkManager::Instance(Ann().App());
    // Bob's own client gives his actor number, and Ann's client turns it into the player she sees,
    // so this comes before she leaves the location.
    const auto bob = net->GetPlayer(game::NetworkManager::Instance(Bob().App())->LocalActorNumber());
    game::FriendsManager::Of(Ann().App()).AddFriend(bob->userId, bob->nickName, 3, 1);
    AnnClicks("Game menu/Game/ExitButton");
    // Leaving is finished when the room is gone, the connection is ready again and the menu is
    // showing. The menu object is looked up before its active state is read, since it may not
    // exist yet during the switch.
    ASSERT_TRUE(FramesUntil([&] {
        return !net->InRoom() && net->IsConnectedAndReady() &&
               engine::FindUiObject(Ann().App(), "Main menu/Main") &&
               engine::FindUiObject(Ann().App(), "Main menu/Main")->ActiveInHierarchy();
    }));
    AnnClicks("Main menu/Main/FriendsButton");
    auto* friends = engine::FindWidget<game::MainFriendsPanel>(Ann().App(), "Global menu/Friends");
    ASSERT_TRUE(FramesUntil([&] { return friends->IsListReady(); }, 120));
    FramesUntil([] { return false; }, 5);
    // The fatal check guards front() below, which needs a non-empty list. The one entry is Bob;
    // Cid shared the location but was not added.
    ASSERT_EQ(friends->Entries().size(), 1u);
    EXPECT_TRUE(friends->Entries().front()->ShowsConnect()) << "Bob is in a room Ann can join";
    Keep("friends-panel.png");
}

}  // namespace
}  // namespace frontend
