/*
 * Plays a flag match through a real window and checks at each stage that the flag panels leave the
 * rest of the heads-up display uncovered. The fixture holds a room of three clients and draws only
 * the first, Ann. Each frame polls the window, steps every client and then renders, so clicks pass
 * through the same path as a player's input. The test moves from the marker through joining, chat
 * and picker to the final board, and calls the overlap checks after each change of the screen.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "activities/FlagTestRoom.h"
#include "engine/animation/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQuery.h"
#include "frontend/Screenshot.h"
#include "frontend/Window.h"
#include "frontend/WindowLoop.h"
#include "frontend/WindowTestGuard.h"
#include "frontend/XvfbSession.h"
#include "game/economy/PlayerStatusIconsBlock.h"
#include "game/social/Chat.h"
#include "support/WindowClicks.h"

namespace frontend {
namespace {

using Room = game::testing::FlagTestRoom;

constexpr float Dt = 1.0f / 60.0f;
// The steps between the match's start and its end must fit into this time. The frames run directly
// by the test in that stretch come to 124, about two seconds.
constexpr float MatchSeconds = 12.0f;  // the park's 90 s would only make the test slow

// These paths have names because the checks below refer to them again to make exceptions. They are
// compared there as string_view, by their text and not by pointer.
constexpr const char* MoneyBlock = "Game menu/Game/ValuesBlock";
constexpr const char* ExperienceBar = "Game menu/Game/ExperienceBar";
constexpr const char* FinalBoard = "Game menu/FlagFinal/Window";
constexpr const char* Picker = "Game menu/Game/Picker/Frame";
constexpr const char* FullChat = "Game menu/Game/Chat/Full";
constexpr const char* MiniChat = "Game menu/Game/Chat/Mini";

// What the heads-up display shows beside the flag game's panels, and the flag game's own.
constexpr const char* Hud[] = {
    "Game menu/Game/ExitButton",
    "Game menu/Game/LobbyButton",
    "Game menu/Game/SettingsButton",
    "Game menu/Game/ExpBoostButton",
    "Game menu/Game/CoinsBoostButton",
    MoneyBlock,
    ExperienceBar,
    MiniChat,
    FullChat,
    "Game menu/Game/Chat/Input",
    "Game menu/Game/Chat/SendButton",
    "Game menu/Game/Chat/SwitchButton",
    "Game menu/Game/SocialButtons/EmojiButton",
    "Game menu/Game/SocialButtons/AnimButton",
    "Game menu/Game/SocialButtons/PlayersButton",
    "Game menu/Game/SocialButtons/FriendsButton",
    "Game menu/Game/StatusBlock/Slot1",
    "Game menu/Game/StatusBlock/Slot2",
    "Game menu/Game/StatusBlock/Slot3",
    "Game menu/Game/StatusBlock/Slot4",
    "Game menu/Game/StatusBlock/Slot5",
    Picker,
};
// Each of these is checked against the display list above and against the other panels, so a new
// flag panel has to be added here to be covered.
constexpr const char* FlagPanels[] = {
    "Game menu/FlagInitial",
    "Game menu/FlagWaiting",
    "Game menu/FlagGame",
    "Game menu/Game/JoinFlagButton",
    FinalBoard,
};

// Ann plays in a 1280x720 window in the park; Bob and Cid, headless, start a match she joins.
class FlagWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        _window = frontend::testing::OpenTestWindow(
            _display, {.title = "flag test", .width = 1280, .height = 720, .vsync = false});
        if (_window == nullptr) {
            return;
        }
        // three characters, so the boards tell the players apart
        for (const auto& [name, character] : {std::pair{"Ann", 0}, {"Bob", 1}, {"Cid", 2}}) {
            // The order matters: the fixture and the test reach Ann, Bob and Cid as players 0, 1
            // and 2.
            _room.Add(name, character);
        }
        // The window is tied to Ann's application alone; the other two are stepped but never
        // drawn.
        _loop = std::make_unique<WindowLoop>(*_window, Ann().App());
        // Every client has its own copy of the marker, so the shorter duration is set on each.
        for (game::testing::HarnessClient* c : _room.players) {
            Room::Marker(*c).Configure({{"gameDuration", MatchSeconds}});
        }
    }

    game::testing::HarnessClient& Ann() { return *_room.players[0]; }

    // Input is polled first so that the step can act on it, and rendering comes last so that the
    // picture shows the state after the step.
    void Frame() {
        _loop->PollInput(Dt);
        _room.h.Step(1, Dt);
        _loop->Render();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    // The capture and its frame run whether or not a folder is set, so the match's timing is the
    // same in both cases; only the saving is optional.
    void Keep(const char* name) {
        _loop->RequestCapture();
        Frame();
        if (const char* folder = std::getenv("FRONTEND_TEST_SCREENSHOTS")) {
            SavePng(*_loop->LastCapture(), std::filesystem::path(folder) / name);
        }
    }

    // No flag panel on screen covers another one or any other part of the heads-up display.
    void ExpectNoOverlap(const std::string& when) {
        SCOPED_TRACE(when);
        std::vector<const char*> shownFlag;
        for (const char* flag : FlagPanels) {
            const auto rect = Shown(flag);
            if (!rect) {
                continue;
            }
            shownFlag.push_back(flag);
            for (const char* other : Hud) {
                // the final board dims the screen; only where its rewards fly to must stay clear
                const bool dimmed = flag == std::string_view(FinalBoard) &&
                                    other != std::string_view(MoneyBlock) &&
                                    other != std::string_view(ExperienceBar);
                // Hidden parts have no rectangle and are skipped. For the final board, only the
                // money block and the experience bar are still compared.
                if (const auto hud = Shown(other); hud && !dimmed) {
                    EXPECT_FALSE(testsupport::Overlap(*rect, *hud)) << flag << " covers " << other;
                }
            }
            for (const char* other : FlagPanels) {
                const auto panel = Shown(other);
                // Comparing the pointers is enough here, as both come from the same array and the
                // aim is only to skip the panel itself. Each pair is met from both sides, so one
                // overlap is reported twice.
                if (other != flag && panel) {
                    EXPECT_FALSE(testsupport::Overlap(*rect, *panel)) << flag << " covers " << other;
                }
            }
        }
        // Without this, a stage where no flag panel had opened would pass with nothing compared.
        EXPECT_FALSE(shownFlag.empty()) << "a flag panel should be on screen";
    }
    // The emoji picker stands over the chat's boxes and clear of everything else on screen.
    void ExpectPickerClear() {
        const auto picker = Shown(Picker);
        ASSERT_TRUE(picker) << "the picker should be open";
        for (const char* other : Hud) {
            // Only the two chat boxes are exempt; the chat's input field, send button and switch
            // button must stay clear of the picker.
            const bool coveredByDesign =
                other == std::string_view(FullChat) || other == std::string_view(MiniChat);
            if (const auto hud = Shown(other); hud && other != std::string_view(Picker) && !coveredByDesign) {
                EXPECT_FALSE(testsupport::Overlap(*picker, *hud)) << "the picker covers " << other;
            }
        }
    }
    // Standing still on the path, she shows the idle pose (not a fall or a landing held in mid-blend).
    void ExpectAnnStandsIdle() {
        game::PlayerManager* own = Room::AvatarOf(Ann(), Room::Actor(Ann()));
        ASSERT_NE(own, nullptr);
        const auto* animator = own->Object().GetComponentInChildren<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_TRUE(animator->IsInState("Idle")) << "Ann's avatar is in " << animator->CurrentState().name;
    }
    // Gives the screen rectangle of an object that is active together with all its parents, and
    // nothing otherwise. A path that finds no object also counts as not shown, so the lists above
    // must follow the menu's object names. The object needs a RectTransform.
    std::optional<engine::Rect> Shown(const char* path) {
        engine::GameObject* object = engine::FindUiObject(Ann().App(), path);
        if (!object || !object->ActiveInHierarchy()) {
            return std::nullopt;
        }
        return object->GetComponent<engine::RectTransform>()->ScreenRect();
    }

    // The loop is declared last and so destroyed first, while the room with Ann's application and
    // the window still exist.
    testing::XvfbSession _display;
    std::unique_ptr<Window> _window;
    Room _room;
    std::unique_ptr<WindowLoop> _loop;
};

TEST_F(FlagWindowTest, TheMatchBoardJoinButtonAndFinalBoardLeaveTheRestOfTheScreenInSight) {
    auto& bob = *_room.players[1];
    auto& cid = *_room.players[2];
    // Every kind of status icon at once: the row at its widest.
    auto* icons = engine::FindUiObject(Ann().App(), "Game menu/Game/StatusBlock")
                      ->GetComponent<game::PlayerStatusIconsBlock>();
    using Icons = game::PlayerStatusIconsBlock;
    for (const char* icon :
         {Icons::EXP_BOOST, Icons::COINS_BOOST, Icons::CINEMA_TICKET, Icons::PORTAL, Icons::CINEMA_PORTAL}) {
        // Five kinds of icon, matching the five status slots in the display list.
        icons->ShowStatusIcon(icon, 600);
    }
    // The numbers are player indexes: Bob, Cid, then Bob again. The lines give the chat something
    // to show, and a few frames after each let it reach Ann.
    for (auto [who, line] : {std::pair{1, "flag game on the marker!"}, {2, "coming"}, {1, "Ann, join us"}}) {
        game::Chat::Instance(_room.players[who]->App())->SendChatMessage(line);
        Frames(5);
    }

    _room.StepOnMarker(Ann());
    Frames(10);
    ExpectNoOverlap("Ann alone on the marker");
    // She leaves the marker so that the match starts with Bob and Cid only, and she can then join
    // one already running.
    _room.StepOffMarker(Ann());

    ASSERT_TRUE(_room.StartMatch({&bob, &cid}));
    _room.Approach(bob, Room::FlagOf(bob)->GetTransform().Position());  // Bob runs off with the flag
    _room.StepOnMarker(Ann());
    Frames(30);
    ExpectNoOverlap("Ann on the marker while the others play");
    Keep("flag-join.png");

    // The click only takes effect in the frames that follow, so joining is checked after them.
    ASSERT_TRUE(testsupport::ClickWhereShown(Ann().App(), "Game menu/Game/JoinFlagButton"));
    Frames(5);
    _room.StepOffMarker(Ann());
    ASSERT_TRUE(Room::ControllerOf(Ann(), Ann())->IsInGame()) << "Ann joined through the window";
    Frames(60);
    ExpectNoOverlap("Ann in the match");
    Keep("flag-match.png");
    ASSERT_TRUE(testsupport::ClickWhereShown(Ann().App(), "Game menu/Game/Chat/SwitchButton"));
    Frames(5);
    ExpectNoOverlap("Ann in the match with the whole chat open");
    for (const char* opener : {"EmojiButton", "AnimButton"}) {
        ASSERT_TRUE(
            testsupport::ClickWhereShown(Ann().App(), std::string("Game menu/Game/SocialButtons/") + opener));
        Frames(5);
        ExpectNoOverlap(std::string("Ann in the match with the picker open from ") + opener);
        ExpectPickerClear();
        ExpectAnnStandsIdle();
        Keep(opener == std::string_view("EmojiButton") ? "flag-match-emoji.png" : "flag-match-dance.png");
        // Closed before the next round, so that the second opener starts from a closed picker.
        ASSERT_TRUE(testsupport::ClickWhereShown(Ann().App(), "Game menu/Game/Picker/Frame/CloseButton"));
        Frames(5);
    }

    // The limit is the whole match plus two seconds: 12 * 60 + 120 = 840 steps. These steps
    // neither poll nor draw the window; the 30 frames after them bring the picture up to date
    // before the last check.
    ASSERT_TRUE(_room.h.StepUntil([&] { return Shown("Game menu/FlagFinal/Window").has_value(); },
                                  static_cast<int>(MatchSeconds * 60) + 120));
    Frames(30);
    ExpectNoOverlap("the match is over");
    Keep("flag-final.png");
}

}  // namespace
}  // namespace frontend
