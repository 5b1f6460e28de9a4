/*
 * Follows a client from its start to the main panel and on into locations and back, with real
 * panels and a simulated network. The start passes through loading, or a connection warning when
 * the network is unreachable, then privacy and profile on a first run. Later tests enter a
 * location through the overlay menu and check the waiting panel, the return to the main menu and
 * the start time message in a shared room. Since connecting and loading take a varying number of
 * frames, the tests step until a condition holds and only then check the rest.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiQuery.h"
#include "game/core/PlayerData.h"
#include "game/economy/ShopDataManager.h"
#include "game/net/EventCodes.h"
#include "game/net/NetworkManager.h"
#include "game/ui/GlobalMenu.h"
#include "game/ui/MenuManager.h"
#include "game/ui/PanelBase.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;

PanelBase* Panel(HarnessClient& c, const std::string& path) {
    return engine::FindWidget<PanelBase>(c.App(), path);
}

// The panel's own state is not enough: an active panel under an inactive parent is not visible, so
// the hierarchy is checked too.
bool Shown(HarnessClient& c, const std::string& path) {
    PanelBase* panel = Panel(c, path);
    return panel && panel->State() == PanelState::Active && panel->Object().ActiveInHierarchy();
}

// False covers both a missing button and a refused click, so a test can assert the press in one
// step.
bool Press(HarnessClient& c, const std::string& path) {
    auto* button = engine::FindWidget<engine::Button>(c.App(), path);
    return button && button->Click();
}

bool Connected(HarnessClient& c) {
    auto* net = NetworkManager::Instance(c.App());
    return net && net->IsConnectedAndReady();
}

TEST(MainMenuFlow, FirstStartEverShowsLoadingPrivacyThenMainWithProfile) {
    GameHarness h;
    auto& c = h.AddClient("first");
    h.Step();
    // Each logged error becomes its own failure, so a broken start names its cause before the
    // panel checks fail.
    for (const auto& e : c.App().GetLog().Errors())
        ADD_FAILURE() << e;
    EXPECT_TRUE(Shown(c, "Main menu/Loading")) << "loading until connected";
    EXPECT_FALSE(Shown(c, "Main menu/Main"));

    ASSERT_TRUE(h.StepUntil([&] { return !Shown(c, "Main menu/Loading"); }));
    EXPECT_TRUE(Connected(c));
    EXPECT_TRUE(Shown(c, "Main menu/Privacy"));
    // Being connected is not enough on a first start: the main panel waits until the policy is
    // closed.
    EXPECT_FALSE(Shown(c, "Main menu/Main"));

    ASSERT_TRUE(Press(c, "Main menu/Privacy/CloseButton"));
    EXPECT_TRUE(PlayerData::Of(c.App()).IsPrivacyPolicyAccepted());
    EXPECT_TRUE(Shown(c, "Main menu/Profile")) << "the profile on top";
    // The profile was shown on top of the main panel, so main is frozen rather than disabled and
    // can return when the profile leaves.
    EXPECT_EQ(Panel(c, "Main menu/Main")->State(), PanelState::Freezed) << "the main panel below it";
    // The flag is already cleared here, before any name has been applied.
    EXPECT_FALSE(PlayerData::Of(c.App()).IsFirstLoad());

    auto* field = engine::FindWidget<engine::InputField>(c.App(), "Main menu/Profile/NameInput");
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->Text().empty()) << "a random nickname";
    EXPECT_NE(field->Text(), "Anonymous");
    EXPECT_FALSE(engine::FindUiObject(c.App(), "Main menu/Profile/Buttons/CloseButton")->ActiveSelf())
        << "no way out but applying a name";
    // These three are owned although the test has bought nothing.
    EXPECT_TRUE(ShopDataManager::Of(c.App()).IsCharBought(35));
    EXPECT_TRUE(ShopDataManager::Of(c.App()).IsCharBought(36));
    EXPECT_TRUE(ShopDataManager::Of(c.App()).IsCharBought(37));
}

TEST(MainMenuFlow, LaterStartGoesFromLoadingStraightToMain) {
    GameHarness h;
    testing::ClientSetup setup;
    // Holds the game back so that the two flags are stored before it starts; set afterwards, they
    // would come too late for the first choice of panel.
    setup.startMainMenu = false;
    auto& c = h.AddClient("later", setup);
    PlayerData::Of(c.App()).SetIsPrivacyPolicyAccepted(true);
    PlayerData::Of(c.App()).SetIsFirstLoad(false);
    c.game->Start();
    h.Step();
    EXPECT_TRUE(Shown(c, "Main menu/Loading"));
    ASSERT_TRUE(h.StepUntil([&] { return Shown(c, "Main menu/Main"); }));
    EXPECT_FALSE(Shown(c, "Main menu/Privacy"));
    EXPECT_FALSE(Shown(c, "Main menu/Profile"));
}

TEST(MainMenuFlow, NoNetworkShowsTheWarningThenLoadingOnceReachable) {
    GameHarness h;
    testing::ClientSetup setup;
    setup.networkReachable = false;
    auto& c = h.AddClient("offline", setup);
    // Half a second passes, so the warning is shown to last and no connection comes up behind it.
    h.Step(30);
    GlobalMenu* overlay = GlobalMenu::Instance(c.App());
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->IsConnectionPanelShown());
    EXPECT_FALSE(Shown(c, "Main menu/Loading"));
    EXPECT_FALSE(Connected(c));

    // One step is enough for the menu to notice the network and swap the warning for the loading
    // panel; connecting itself takes longer.
    c.device->networkReachable = true;
    h.Step();
    EXPECT_FALSE(overlay->IsConnectionPanelShown());
    EXPECT_TRUE(Shown(c, "Main menu/Loading"));
    ASSERT_TRUE(h.StepUntil([&] { return Shown(c, "Main menu/Privacy"); }));
    EXPECT_TRUE(Connected(c));
}

TEST(MainMenuFlow, ReturningFromALocationShowsMainAtOnce) {
    GameHarness h;
    auto& c = h.AddClient("back");
    ASSERT_TRUE(h.StepUntil([&] { return Shown(c, "Main menu/Privacy"); }));
    ASSERT_TRUE(Press(c, "Main menu/Privacy/CloseButton"));

    // The profile panel is still open here, as entering a location through the overlay does not
    // need the main panel.
    GlobalMenu::Instance(c.App())->StartScene(1);
    ASSERT_TRUE(h.StepUntil([&] { return c.App().ActiveSceneIndex() == 1; }));
    // The same count is checked again after the return, when the main menu scene has been loaded a
    // second time and could have brought another overlay.
    EXPECT_EQ(c.App().FindObjectsOfType<GlobalMenu>(true).size(), 1u) << "no second overlay menu";

    // Leaving the room is what sends the client back to scene 0; the test never asks for that
    // scene itself.
    NetworkManager::Instance(c.App())->Client()->LeaveRoom();
    ASSERT_TRUE(h.StepUntil([&] { return c.App().ActiveSceneIndex() == 0; }));
    // A single step after the scene change must be enough, since the client is still connected and
    // has nothing to load for.
    h.Step();
    EXPECT_TRUE(Shown(c, "Main menu/Main"));
    EXPECT_FALSE(Shown(c, "Main menu/Loading"));
    EXPECT_EQ(c.App().FindObjectsOfType<GlobalMenu>(true).size(), 1u);
}

TEST(GlobalMenu, WaitingPanelShowsExactlyWhileAJoinIsUnderWay) {
    GameHarness h;
    auto& c = h.AddClient("c");
    ASSERT_TRUE(h.StepUntil([&] { return Connected(c); }));
    GlobalMenu* overlay = GlobalMenu::Instance(c.App());
    EXPECT_FALSE(overlay->IsWaitingPanelShown());
    overlay->StartScene(2);
    // Checked with no step in between, so the panel must come up within the call.
    EXPECT_TRUE(overlay->IsWaitingPanelShown());
    ASSERT_TRUE(h.StepUntil([&] { return NetworkManager::Instance(c.App())->InRoom(); }));
    EXPECT_FALSE(overlay->IsWaitingPanelShown());
    // Joining the room and loading the scene are separate steps: between them the client is in the
    // room but not yet counted as online.
    EXPECT_FALSE(GlobalMenu::IsOnline(c.App())) << "still the main menu until the scene loads";
    ASSERT_TRUE(h.StepUntil([&] { return c.App().ActiveSceneIndex() == 2; }));
    EXPECT_TRUE(GlobalMenu::IsOnline(c.App()));
}

TEST(GameManager, OnlyTheMasterSendsTheStartTimeAndTheJoinerGetsTheCachedOne) {
    GameHarness h;
    auto& first = h.AddClient("first");
    auto& second = h.AddClient("second");
    ASSERT_TRUE(h.StepUntil([&] { return Connected(first) && Connected(second); }));
    // Declared before the subscriptions, so both lists outlive the handles a and b, whose handlers
    // write to them by reference.
    std::vector<int> firstHeard;
    std::vector<int> secondHeard;
    auto a = NetworkManager::Instance(first.App())->EventReceived.Subscribe([&](const RoomEvent& e) {
        if (e.code == ROOM_START_TIME_MESSAGE_CODE)
            firstHeard.push_back(e.senderActor);
    });
    auto b = NetworkManager::Instance(second.App())->EventReceived.Subscribe([&](const RoomEvent& e) {
        if (e.code == ROOM_START_TIME_MESSAGE_CODE)
            secondHeard.push_back(e.senderActor);
    });

    GlobalMenu::Instance(first.App())->StartScene(3);
    ASSERT_TRUE(h.StepUntil([&] { return first.App().ActiveSceneIndex() == 3; }));
    // Gives the first client time to send its message before the second joins, so the second can
    // only get it from the room's cache.
    h.Step(5);
    GlobalMenu::Instance(second.App())->StartScene(3);
    ASSERT_TRUE(h.StepUntil([&] { return second.App().ActiveSceneIndex() == 3; }));
    // Time for the cached message to arrive, and for a second, unwanted one to show up if the
    // joiner sent it.
    h.Step(10);

    // The first client entered the room alone, so it is the master, and its actor number is the
    // expected sender in both lists.
    const int master = NetworkManager::Instance(first.App())->LocalActorNumber();
    EXPECT_EQ(firstHeard, std::vector<int>{master}) << "the master's own message, once";
    EXPECT_EQ(secondHeard, std::vector<int>{master}) << "the joiner sends none and gets the cached one";
    EXPECT_TRUE(Shown(second, "Game menu/Game"));
}

}  // namespace
}  // namespace game
