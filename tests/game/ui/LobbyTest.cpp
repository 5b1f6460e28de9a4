/*
 * Checks which locations the lobby lets a player enter or buy, from the main menu and from inside
 * a location. Each test takes a new player past the first panels, opens the lobby by its button
 * and reads the state off the widgets by path. Money, level and ownership are set directly through
 * the player and shop data, so a test reaches its case without playing for it. Buying takes two
 * presses: the entry's button opens the confirmation, and the confirmation's own button spends the
 * money.
 */
#include <gtest/gtest.h>

#include "MenuTestSteps.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerData.h"
#include "game/economy/ShopDataManager.h"
#include "game/ui/GlobalMenu.h"

namespace game {
namespace {

using namespace testing;

constexpr const char* Lobby = "Global menu/Lobby";
constexpr const char* Confirmation = "Global menu/BuyConfirmation";

// Builds the path of a location's entry or of a widget inside it: Entry(2, "BuyButton/Price")
// gives "Global menu/Lobby/Locations/Location 2/BuyButton/Price", and Entry(2) the entry itself.
std::string Entry(int id, const std::string& part = "") {
    return "Global menu/Lobby/Locations/Location " + std::to_string(id) + (part.empty() ? "" : "/" + part);
}

// A missing image gives a text that matches no sprite name, so the comparison fails with a
// readable message instead of a null access.
std::string SpriteAt(HarnessClient& c, const std::string& path) {
    auto* image = engine::FindWidget<engine::Image>(c.App(), path);
    return image ? image->sprite : "<no image>";
}

// A player past the privacy policy and the first nickname, on the main panel.
HarnessClient& PlayerOnMainPanel(GameHarness& h) {
    auto& c = h.AddClient("player");
    EXPECT_TRUE(h.StepUntil([&] { return Shown(c, "Main menu/Privacy"); }));
    // The order matters: closing the privacy panel opens the profile, and only applying the name
    // there uncovers the main panel.
    EXPECT_TRUE(Press(c, "Main menu/Privacy/CloseButton"));
    EXPECT_TRUE(Press(c, "Main menu/Profile/Buttons/ApplyButton"));
    EXPECT_TRUE(Shown(c, "Main menu/Main"));
    return c;
}

// Returns only when the scene has changed and its game panel is active, since the callers press a
// button on that panel next. A failed ASSERT ends this helper but not the calling test.
void EnterLocation(GameHarness& h, HarnessClient& c, int id) {
    GlobalMenu::Instance(c.App())->StartScene(id);
    ASSERT_TRUE(h.StepUntil([&] { return c.App().ActiveSceneIndex() == id && Shown(c, "Game menu/Game"); }));
}

TEST(Lobby, TheCurrentLocationIsLockedThereAndEnterableFromTheMainMenu) {
    GameHarness h;
    auto& c = PlayerOnMainPanel(h);
    // Set before the lobby is opened, since the name checked below is the Russian one.
    c.device->language = engine::SystemLanguage::Russian;
    ASSERT_TRUE(Press(c, "Main menu/Main/LobbyButton"));
    ASSERT_TRUE(Shown(c, Lobby));
    EXPECT_TRUE(ButtonAt(c, Entry(1))->IsInteractable());
    EXPECT_EQ(SpriteAt(c, Entry(1, "Icon")), "Location_1");
    EXPECT_EQ(TextAt(c, Entry(1, "Name")), "Парк") << "the localised name";
    EXPECT_FALSE(ObjectShown(c, Entry(1, "BuyButton"))) << "owned";
    EXPECT_FALSE(ButtonAt(c, Entry(2))->IsInteractable()) << "not owned";
    EXPECT_TRUE(ObjectShown(c, Entry(2, "BuyButton")));
    EXPECT_EQ(TextAt(c, Entry(2, "BuyButton/Price")), "300");

    EnterLocation(h, c, 1);
    ASSERT_TRUE(Press(c, "Game menu/Game/LobbyButton"));
    ASSERT_TRUE(Shown(c, Lobby));
    EXPECT_FALSE(ButtonAt(c, Entry(1))->IsInteractable()) << "owned, but the player is there";
    // The locked picture follows from where the player is, not from ownership: the same entry
    // showed the plain picture in the main menu.
    EXPECT_EQ(SpriteAt(c, Entry(1, "Icon")), "Location_1_Locked");
    // The locked entry must also refuse the click, not just look locked.
    EXPECT_FALSE(Press(c, Entry(1)));
}

TEST(Lobby, TheLevelIsTestedBeforeTheMoney) {
    GameHarness h;
    auto& c = PlayerOnMainPanel(h);
    ASSERT_TRUE(Press(c, "Main menu/Main/LobbyButton"));
    GlobalMenu& overlay = *GlobalMenu::Instance(c.App());
    PlayerData& profile = PlayerData::Of(c.App());
    struct Case {
        int level, money;
        bool noLevel, noMoney, confirmation;
    };
    // Location 3 costs 500 and needs level 1.
    const Case cases[] = {
        {0, 100000, true, false, false},
        {0, 0, true, false, false},
        {1, 499, false, true, false},
        {1, 500, false, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("level " + std::to_string(k.level) + ", money " + std::to_string(k.money));
        // All cases share one client, so the panels left open by the previous case are closed
        // first. Nothing gets bought, so the entry keeps its buy button for the next case.
        overlay.ShowNoLevelPanel(false);
        overlay.ShowNoMoneyPanel(false);
        engine::FindUiObject(c.App(), Confirmation)->SetActive(false);
        profile.SetLevel(k.level);
        profile.SetMoney(k.money);
        ASSERT_TRUE(Press(c, Entry(3, "BuyButton")));
        EXPECT_EQ(ObjectShown(c, "Global menu/NoLevel"), k.noLevel);
        EXPECT_EQ(ObjectShown(c, "Global menu/NoMoney"), k.noMoney);
        EXPECT_EQ(ObjectShown(c, Confirmation), k.confirmation);
        EXPECT_FALSE(ShopDataManager::Of(c.App()).IsLocationBought(3)) << "only the confirmation buys";
        EXPECT_EQ(profile.Money(), k.money);
    }
}

TEST(Lobby, ABoughtLocationIsEnterableAtOnce) {
    GameHarness h;
    auto& c = PlayerOnMainPanel(h);
    PlayerData& profile = PlayerData::Of(c.App());
    profile.SetMoney(300);
    ASSERT_TRUE(Press(c, "Main menu/Main/LobbyButton"));
    ASSERT_TRUE(Press(c, Entry(2, "BuyButton")));
    ASSERT_TRUE(ObjectShown(c, Confirmation));
    EXPECT_EQ(TextAt(c, "Global menu/BuyConfirmation/Title/Text"), "Beach") << "the name key as it is";
    EXPECT_EQ(TextAt(c, "Global menu/BuyConfirmation/Price"), "300");
    EXPECT_EQ(SpriteAt(c, "Global menu/BuyConfirmation/Icon"), "Location_2");

    profile.SetMoney(299);  // spent elsewhere while the confirmation was open
    // The money is tested again at this press: 299 was not enough for a price of 300, although 300
    // was when the confirmation opened.
    ASSERT_TRUE(Press(c, "Global menu/BuyConfirmation/BuyButton"));
    EXPECT_TRUE(ObjectShown(c, Confirmation)) << "stays open";
    EXPECT_FALSE(ShopDataManager::Of(c.App()).IsLocationBought(2));
    EXPECT_EQ(profile.Money(), 299);

    profile.SetMoney(300);
    ASSERT_TRUE(Press(c, "Global menu/BuyConfirmation/BuyButton"));
    EXPECT_FALSE(ObjectShown(c, Confirmation));
    // The whole price is taken once: 300 - 300 = 0.
    EXPECT_EQ(profile.Money(), 0);
    EXPECT_TRUE(ShopDataManager::Of(c.App()).IsLocationBought(2));
    // The lobby has stayed open since before the purchase, so the entry must have refreshed
    // itself.
    EXPECT_TRUE(ButtonAt(c, Entry(2))->IsInteractable()) << "without reopening the lobby";
    EXPECT_FALSE(ObjectShown(c, Entry(2, "BuyButton")));
    EXPECT_EQ(SpriteAt(c, Entry(2, "Icon")), "Location_2");
    EXPECT_TRUE(ButtonAt(c, Entry(1))->IsInteractable());
}

TEST(Lobby, TheRandomButtonIsLockedWhereThePlayerIsInTheOnlyOwnedLocation) {
    GameHarness h;
    auto& c = PlayerOnMainPanel(h);
    const std::string random = "Global menu/Lobby/RandomLocationButton";
    ASSERT_TRUE(Press(c, "Main menu/Main/LobbyButton"));
    EXPECT_TRUE(ButtonAt(c, random)->IsInteractable()) << "the main menu is not the owned location";
    ASSERT_TRUE(Press(c, "Global menu/Lobby/CloseButton"));

    EnterLocation(h, c, 1);
    ASSERT_TRUE(Press(c, "Game menu/Game/LobbyButton"));
    // Location 1 is the only one owned and the player stands in it, so no destination is left to
    // pick.
    EXPECT_FALSE(ButtonAt(c, random)->IsInteractable());
    EXPECT_EQ(SpriteAt(c, random + "/Icon"), "Random_Locked");
    ASSERT_TRUE(Press(c, "Global menu/Lobby/CloseButton"));

    // Grants location 2 directly, with no purchase, while the lobby is closed; the button is read
    // after the next opening.
    ShopDataManager::Of(c.App()).AddLocationItemState(2);
    ASSERT_TRUE(Press(c, "Game menu/Game/LobbyButton"));
    EXPECT_TRUE(ButtonAt(c, random)->IsInteractable()) << "another owned location to go to";
    EXPECT_EQ(SpriteAt(c, random + "/Icon"), "Random");
}

}  // namespace
}  // namespace game
