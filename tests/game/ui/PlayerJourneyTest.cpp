/*
 * Plays one long first session of a headless client, from the privacy panel through nickname,
 * character and shop to a bought location and back. Each step presses a widget found by its path
 * and then checks the player data, the visible panels or the displayed model. The steps build on
 * one another, so a step that later ones need is an ASSERT and ends the test, while a plain result
 * is an EXPECT.
 */
#include <gtest/gtest.h>

#include "MenuTestSteps.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerData.h"
#include "game/core/SceneModelManager.h"
#include "game/economy/ShopDataManager.h"
#include "game/ui/GlobalMenu.h"

namespace game {
namespace {

using namespace testing;

// The button of the n-th character listed by the open character panel.
engine::Button* CharacterButton(HarnessClient& c, std::size_t n) {
    engine::GameObject* content = engine::FindUiObject(c.App(), "Main menu/Character/Content");
    // Null when the content is absent or has no entry n: for n = 1 the list needs at least two
    // children. The caller checks before clicking.
    if (!content || content->GetTransform().Children().size() <= n) {
        return nullptr;
    }
    return content->GetTransform().Children()[n]->Owner().GetComponent<engine::Button>();
}

// Headless, by the buttons a player presses: start, accept the policy, pick a nickname, choose a
// character, buy a location in the lobby, enter it and leave to the main menu.
TEST(PlayerJourney, FromTheFirstStartIntoABoughtLocationAndBack) {
    GameHarness h;
    auto& c = h.AddClient("player");
    PlayerData& profile = PlayerData::Of(c.App());

    // The first panel needs some frames to come up. Most presses after it take effect within the
    // call, so their checks follow without a step.
    ASSERT_TRUE(h.StepUntil([&] { return Shown(c, "Main menu/Privacy"); }));
    ASSERT_TRUE(Press(c, "Main menu/Privacy/CloseButton"));

    auto* name = engine::FindWidget<engine::InputField>(c.App(), "Main menu/Profile/NameInput");
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(name->SetTextAndEndEdit("Brave Fox"));
    ASSERT_TRUE(Press(c, "Main menu/Profile/Buttons/ApplyButton"));
    EXPECT_EQ(profile.PlayerName(), "Brave Fox");
    EXPECT_TRUE(profile.IsPlayerNameSet());
    ASSERT_TRUE(Shown(c, "Main menu/Main"));
    EXPECT_EQ(engine::FindWidget<engine::Text>(c.App(), "Main menu/Main/Name")->text, "Brave Fox");
    SceneModelManager* display = SceneModelManager::Instance(c.App());
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->IsActualModelShown()) << "the chosen character stands in the menu";

    const int before = profile.CharacterIndex();
    ASSERT_TRUE(Press(c, "Main menu/Main/CharacterButton"));
    ASSERT_TRUE(Shown(c, "Main menu/Character"));
    // CharacterButton reads the list as it stands, so the step has to come before the lookups.
    h.Step();
    engine::Button* first = CharacterButton(c, 0);
    engine::Button* second = CharacterButton(c, 1);
    // A second entry implies a first one, so this check covers the presence of both.
    ASSERT_NE(second, nullptr);
    // The latest acquisition comes first; pick whichever listed character is not the current one.
    const int listedFirst = ShopDataManager::Of(c.App()).GetAvailableCharactersList().front();
    // With a list of {5, 0} and 0 in use, the front differs and the first button is clicked, so
    // chosen is 5; with 5 in use, the second is clicked and chosen is 0. This holds only while the
    // buttons and the list share one order.
    ASSERT_TRUE((listedFirst == before ? second : first)->Click());
    const int chosen =
        listedFirst == before ? ShopDataManager::Of(c.App()).GetAvailableCharactersList()[1] : listedFirst;
    ASSERT_NE(chosen, before);
    // Kept to show further down that applying the pick leaves the previewed model in place instead
    // of building another.
    engine::GameObject* preview = display->CurrentModel();
    EXPECT_FALSE(display->IsActualModelShown()) << "the display previews the pick";
    ASSERT_TRUE(Press(c, "Main menu/Character/ApplyButton"));
    EXPECT_EQ(profile.CharacterIndex(), chosen);
    EXPECT_TRUE(Shown(c, "Main menu/Main"));
    EXPECT_TRUE(display->IsActualModelShown());
    EXPECT_EQ(display->CurrentModel(), preview);

    // Exactly enough for the purchase: the balance must read 0 afterwards, which ties the test to
    // a price of 300.
    profile.SetMoney(300);
    ASSERT_TRUE(Press(c, "Main menu/Main/LobbyButton"));
    ASSERT_TRUE(Shown(c, "Global menu/Lobby"));
    ASSERT_TRUE(Press(c, "Global menu/Lobby/Locations/Location 2/BuyButton"));
    ASSERT_TRUE(Press(c, "Global menu/BuyConfirmation/BuyButton"));
    EXPECT_EQ(profile.Money(), 0);
    // Once bought, the location's own button enters it, and the waiting panel must be up before
    // any further step.
    ASSERT_TRUE(Press(c, "Global menu/Lobby/Locations/Location 2"));
    EXPECT_TRUE(GlobalMenu::Instance(c.App())->IsWaitingPanelShown());

    // The scene index may change before the menu's panel is shown, so the wait asks for both.
    ASSERT_TRUE(h.StepUntil([&] { return c.App().ActiveSceneIndex() == 2 && Shown(c, "Game menu/Game"); }));
    EXPECT_FALSE(GlobalMenu::Instance(c.App())->IsWaitingPanelShown());
    EXPECT_EQ(Panel(c, "Global menu/Lobby")->State(), PanelState::Disabled) << "closed by the scene load";
    EXPECT_TRUE(NetworkManager::Instance(c.App())->InRoom());

    ASSERT_TRUE(Press(c, "Game menu/Game/ExitButton"));
    ASSERT_TRUE(h.StepUntil([&] { return c.App().ActiveSceneIndex() == 0 && Shown(c, "Main menu/Main"); }));
    EXPECT_FALSE(Shown(c, "Main menu/Loading"));
    EXPECT_FALSE(Shown(c, "Main menu/Profile")) << "the nickname is asked for once";
    EXPECT_EQ(engine::FindWidget<engine::Text>(c.App(), "Main menu/Main/Name")->text, "Brave Fox");
    EXPECT_TRUE(SceneModelManager::Instance(c.App())->IsActualModelShown());
    // Comes last to cover the whole session: each error the client logged on the way becomes a
    // failure with its own text.
    for (const std::string& error : c.App().GetLog().Errors()) {
        ADD_FAILURE() << error;
    }
}

}  // namespace
}  // namespace game
