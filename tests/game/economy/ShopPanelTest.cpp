/*
 * Plays the shop as a player would, through the menus of a harness client. ShopPlayer gets past
 * the first-start screens, Open enters the shop, and its queries read the slots of whichever tab
 * is active. Purchases go through the panel's buttons and are then checked in the ownership store
 * and the player's profile, so panel, store and money have to agree. The remaining tests cover the
 * money reward panel and the boost offers, where OnAdShown is called directly in place of a
 * watched video.
 */
#include "game/economy/ShopPanel.h"

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerData.h"
#include "game/economy/BoostOfferPanel.h"
#include "game/economy/NoMoneyPanel.h"
#include "game/economy/ShopCategoryPanel.h"
#include "game/economy/ShopDataManager.h"
#include "game/economy/ShopItem.h"
#include "game/economy/ShopOwnItem.h"
#include "game/economy/StatusController.h"
#include "game/ui/GlobalMenu.h"
#include "game/world/CamPositionController.h"
#include "ui/MenuTestSteps.h"

namespace game {
namespace {

using namespace testing;

constexpr const char* Shop = "Main menu/Shop";

struct ShopPlayer {
    GameHarness h;
    HarnessClient* c = nullptr;

    // A new client starts at the privacy notice and then the profile, and both have to be
    // dismissed before the main menu can be used. These are EXPECT checks because googletest's
    // fatal assertions cannot be used in a constructor.
    ShopPlayer() {
        c = &h.AddClient("player");
        EXPECT_TRUE(h.StepUntil([&] { return Shown(*c, "Main menu/Privacy"); }));
        EXPECT_TRUE(Press(*c, "Main menu/Privacy/CloseButton"));
        EXPECT_TRUE(Press(*c, "Main menu/Profile/Buttons/ApplyButton"));
    }
    PlayerData& Profile() { return PlayerData::Of(c->App()); }
    ShopDataManager& Store() { return ShopDataManager::Of(c->App()); }
    ShopPanel& Panel() { return *engine::FindWidget<ShopPanel>(c->App(), Shop); }
    // Follows the active tab, so ForSale, Owned and the slot lookups give different results after
    // a tab switch.
    ShopCategoryPanel& Tab() { return *Panel().ActivePanel(); }
    // The shop opens on the characters; 1 switches to the locations, and any other value leaves
    // the first tab active.
    void Open(int tab = 0) {
        ASSERT_TRUE(Press(*c, "Main menu/Main/ShopButton"));
        ASSERT_TRUE(Shown(*c, Shop));
        if (tab == 1) {
            ASSERT_TRUE(Press(*c, "Main menu/Shop/LocationsTab"));
        }
        h.Step();
    }
    // Slots without an item are skipped through IsInit before Data() is read. Ids come in slot
    // order, so the result also shows the order on screen.
    std::vector<int> ForSale() {
        std::vector<int> ids;
        for (ShopItem* slot : Tab().ItemsPull()) {
            if (slot->IsInit()) {
                ids.push_back(slot->Data().Id);
            }
        }
        return ids;
    }
    std::vector<int> Owned() {
        std::vector<int> ids;
        for (ShopOwnItem* slot : Tab().OwnItemsPull()) {
            if (slot->IsInit()) {
                ids.push_back(slot->Data().Id);
            }
        }
        return ids;
    }
    // Returns null when the active tab does not offer the id, so callers pass an id they know to
    // be for sale there.
    ShopItem* SlotFor(int id) {
        for (ShopItem* slot : Tab().ItemsPull()) {
            if (slot->IsInit() && slot->Data().Id == id) {
                return slot;
            }
        }
        return nullptr;
    }
    ShopOwnItem* OwnSlotFor(int id) {
        for (ShopOwnItem* slot : Tab().OwnItemsPull()) {
            if (slot->IsInit() && slot->Data().Id == id) {
                return slot;
            }
        }
        return nullptr;
    }
    bool Visible(const std::string& path) { return ObjectShown(*c, std::string(Shop) + "/" + path); }
    std::string Caption() {
        return engine::FindWidget<engine::Text>(c->App(),
                                                std::string(Shop) + "/ApplyBlock/ApplyButton/Caption")
            ->text;
    }
    // Dereferences the catalogue lookup directly, so the id has to be a character of the
    // catalogue; location ids do not belong here.
    const ShopItemData& Character(int id) { return *Store().GetShopData().GetCharacter(id); }
};

// A character for sale with no level asked: the cheapest one not owned.
int FreeLevelCharacter(ShopPlayer& p) {
    // The slots are listed cheapest first, so the first match is also the cheapest. Free items are
    // skipped so that a test can set the money to one coin below the price, and -1 means nothing
    // fits.
    for (int id : p.ForSale()) {
        if (p.Character(id).RequiredLevel <= 0 && p.Character(id).Price > 0) {
            return id;
        }
    }
    return -1;
}

TEST(ShopPanel, OpensOnTheCharactersWithTheCurrentOneSelectedAndNoApply) {
    ShopPlayer p;
    p.Open();
    EXPECT_TRUE(p.Profile().IsShopOpened()) << "the start panel's badge goes";
    const int current = p.Profile().CharacterIndex();
    // The slot is checked for null first, because the next line dereferences it.
    ASSERT_NE(p.OwnSlotFor(current), nullptr);
    EXPECT_TRUE(p.OwnSlotFor(current)->IsSelected());
    EXPECT_FALSE(p.Visible("ApplyBlock")) << "the current character cannot be applied again";
    EXPECT_FALSE(p.Visible("BuyBlock"));
    ASSERT_TRUE(Press(*p.c, "Main menu/Shop/CloseButton"));
    EXPECT_TRUE(Shown(*p.c, "Main menu/Main"));
}

TEST(ShopPanel, ThePurchaseRuleTestsTheLevelFirstThenTheMoneyToTheCoin) {
    ShopPlayer p;
    p.Open();
    const int id = FreeLevelCharacter(p);
    ASSERT_GE(id, 0);
    const int price = p.Character(id).Price;
    p.Profile().SetMoney(price - 1);
    // A click on a slot only selects the item and brings up the buy block; the purchase needs the
    // separate buy button.
    p.SlotFor(id)->OnClick();
    EXPECT_TRUE(p.Visible("BuyBlock"));
    EXPECT_EQ(engine::FindWidget<engine::Text>(p.c->App(), std::string(Shop) + "/BuyBlock/Price")->text,
              std::to_string(price));
    ASSERT_TRUE(Press(*p.c, "Main menu/Shop/BuyBlock/BuyButton"));
    EXPECT_TRUE(ObjectShown(*p.c, "Global menu/NoMoney")) << "one coin short";
    EXPECT_FALSE(p.Store().IsCharBought(id));
    ASSERT_TRUE(Press(*p.c, "Global menu/NoMoney/CloseButton"));

    p.Profile().SetMoney(price);
    // The slot is not clicked again: the item stays selected after the refusal, so the same button
    // can be pressed once the money is there.
    ASSERT_TRUE(Press(*p.c, "Main menu/Shop/BuyBlock/BuyButton"));
    EXPECT_TRUE(p.Store().IsCharBought(id));
    EXPECT_EQ(p.Profile().Money(), 0) << "the exact price";
    ASSERT_FALSE(p.Owned().empty());
    EXPECT_EQ(p.Owned().front(), id) << "the latest acquisition comes first";
    // After the purchase the selection moves to the owned slot, so the apply block replaces the
    // buy block. Buying does not change the current character; that takes the apply button below.
    EXPECT_TRUE(p.OwnSlotFor(id)->IsSelected());
    EXPECT_FALSE(p.Visible("BuyBlock"));
    ASSERT_TRUE(p.Visible("ApplyBlock"));
    EXPECT_EQ(p.Caption(), "Apply");
    ASSERT_TRUE(Press(*p.c, "Main menu/Shop/ApplyBlock/ApplyButton"));
    EXPECT_EQ(p.Profile().CharacterIndex(), id);
    EXPECT_FALSE(p.Visible("ApplyBlock"));

    const ShopItemData* gated = nullptr;
    // Takes the first character above the player's level that is neither owned nor reserved. A
    // reserved one has no slot for sale, so SlotFor would return null for it.
    for (const ShopItemData& item : p.Store().GetShopData().Characters()) {
        if (item.RequiredLevel > p.Profile().Level() && !p.Store().IsCharBought(item.Id) &&
            !ShopInfo::IsReservedId(item.Id)) {
            gated = &item;
            break;
        }
    }
    ASSERT_NE(gated, nullptr);
    // With more money than the price, the level is the only ground left for refusing.
    p.Profile().SetMoney(gated->Price + 1000);
    p.SlotFor(gated->Id)->OnClick();
    ASSERT_TRUE(Press(*p.c, "Main menu/Shop/BuyBlock/BuyButton"));
    EXPECT_TRUE(ObjectShown(*p.c, "Global menu/NoLevel")) << "the level is tested before the money";
    EXPECT_FALSE(ObjectShown(*p.c, "Global menu/NoMoney"));
    EXPECT_FALSE(p.Store().IsCharBought(gated->Id));
}

TEST(ShopPanel, ListsCheapestFirstInCatalogueOrderAndKeepsReservedIdsOutUnlessOwned) {
    ShopPlayer p;
    p.Open();
    const auto forSale = p.ForSale();
    // Compares neighbours and starts at 1, so that i - 1 stays valid and a list of one or none
    // passes without a comparison.
    for (std::size_t i = 1; i < forSale.size(); ++i) {
        const auto& a = p.Character(forSale[i - 1]);
        const auto& b = p.Character(forSale[i]);
        EXPECT_LE(a.Price, b.Price);
        if (a.Price == b.Price) {
            // Catalogue order is checked through the ids, which relies on the shipped catalogue
            // listing characters of equal price by rising id.
            EXPECT_LT(a.Id, b.Id) << "equal prices keep catalogue order";
        }
    }
    for (int reserved : {39, 40, 41}) {
        EXPECT_EQ(std::count(forSale.begin(), forSale.end(), reserved), 0) << reserved;
    }
    // The store is changed directly, not through the panel, so the test leaves the tab and returns
    // to it before reading the owned list.
    p.Store().AddCharItemState(40);
    ASSERT_TRUE(Press(*p.c, "Main menu/Shop/LocationsTab"));
    ASSERT_TRUE(Press(*p.c, "Main menu/Shop/CharactersTab"));
    const auto owned = p.Owned();
    EXPECT_EQ(std::count(owned.begin(), owned.end(), 40), 1) << "a reserved id owned is listed";
}

TEST(ShopPanel, ASlotShowsItsLevelOnlyWhenAskedAndFollowsTheMoneyAtOnce) {
    ShopPlayer p;
    // Set before the shop opens, so the slot is first drawn as too expensive.
    p.Profile().SetMoney(0);
    p.Open();
    const int id = FreeLevelCharacter(p);
    ASSERT_GE(id, 0);
    ShopItem* slot = p.SlotFor(id);
    const auto* price = slot->Object().FindChild("Price/Text")->GetComponent<engine::Text>();
    const auto* coin = slot->Object().FindChild("Price/Coin")->GetComponent<engine::Image>();
    EXPECT_FALSE(slot->Object().FindChild("Level")->ActiveSelf()) << "no level asked, no level block";
    EXPECT_EQ(coin->sprite, "Coin_Locked");
    // Copied by value: a reference would follow the change and compare the colour with itself.
    const glm::vec4 locked = price->color;
    // No step is run between this and the checks, so the slot has to react to the money change
    // itself, not on a later update.
    p.Profile().SetMoney(p.Character(id).Price);
    EXPECT_EQ(coin->sprite, "Coin");
    EXPECT_NE(price->color, locked);
}

TEST(ShopPanel, TheLocationsTabOffersStartForAnOwnedLocationAndBuysAtTheExactPrice) {
    ShopPlayer p;
    p.Open(1);
    ASSERT_FALSE(p.Owned().empty());
    // Unlike the characters tab, which selects the profile's current one, this tab selects the
    // first owned entry and offers the button straight away.
    EXPECT_TRUE(p.OwnSlotFor(p.Owned().front())->IsSelected()) << "the first owned location";
    ASSERT_TRUE(p.Visible("ApplyBlock"));
    EXPECT_EQ(p.Caption(), "Start");
    EXPECT_TRUE(p.Visible("LocationView"));

    // Relies on the shipped catalogue having location 2, not owned at the start and open to a new
    // player's level.
    const ShopItemData& location = *p.Store().GetShopData().GetLocation(2);
    p.Profile().SetMoney(location.Price);
    p.SlotFor(2)->OnClick();
    ASSERT_TRUE(Press(*p.c, "Main menu/Shop/BuyBlock/BuyButton"));
    EXPECT_TRUE(p.Store().IsLocationBought(2));
    EXPECT_EQ(p.Profile().Money(), 0);
    EXPECT_EQ(p.Owned().front(), 2);
    ASSERT_TRUE(Press(*p.c, "Main menu/Shop/CharactersTab"));
    EXPECT_FALSE(p.Visible("LocationView")) << "the picture belongs to the locations tab";
}

TEST(ShopPanel, MovesTheMenuCameraToTheShopViewAndBack) {
    ShopPlayer p;
    auto* camera = CamPositionController::Instance(p.c->App());
    ASSERT_NE(camera, nullptr) << "the main menu scene places the viewpoints";
    // Both helpers look the object up at each call, so they give the position at that moment, not
    // one remembered from before the move.
    const auto cameraAt = [&] { return p.c->App().Find("Main Camera")->GetTransform().Position(); };
    const auto viewAt = [&](const char* name) { return p.c->App().Find(name)->GetTransform().Position(); };
    p.Open();
    // Allows 240 steps for the move and then compares within 0.01, not for equality.
    p.h.Step(240);
    EXPECT_LT(glm::distance(cameraAt(), viewAt("Shop view")), 0.01f);
    ASSERT_TRUE(Press(*p.c, "Main menu/Shop/CloseButton"));
    p.h.Step(240);
    EXPECT_LT(glm::distance(cameraAt(), viewAt("Default view")), 0.01f);
}

TEST(NoMoneyPanel, RewardsAFifthOfTheMoneyInTensAtLeastAHundred) {
    // A fifth is taken, cut down to a multiple of ten and raised to at least 100. So 1049 gives
    // 209.8 and then 200, 2555 gives 511 and then 510, and 499 gives 99.8, which the minimum lifts
    // to 100.
    const struct {
        int money, reward;
    } cases[] = {{0, 100}, {499, 100}, {1000, 200}, {1049, 200}, {2555, 510}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.money);
        EXPECT_EQ(NoMoneyPanel::RewardFor(c.money), c.reward);
    }
}

TEST(NoMoneyPanel, PaysTheRewardFixedWhenOpenedDoubledUnderTheCoinsBoost) {
    ShopPlayer p;
    auto* overlay = GlobalMenu::Instance(p.c->App());
    auto* panel = engine::FindWidget<NoMoneyPanel>(p.c->App(), "Global menu/NoMoney");
    ASSERT_NE(panel, nullptr);
    p.Profile().SetMoney(1000);
    overlay->ShowNoMoneyPanel(true);
    EXPECT_EQ(engine::FindWidget<engine::Text>(p.c->App(), "Global menu/NoMoney/Reward/Amount")->text, "200");
    // Were the reward worked out at payment, 5000 would earn 1000 and end at 6000; the 200 shown
    // on opening gives 5200.
    p.Profile().SetMoney(5000);
    panel->OnAdShown();
    EXPECT_EQ(p.Profile().Money(), 5200) << "the reward was fixed when the panel opened";
    EXPECT_FALSE(ObjectShown(*p.c, "Global menu/NoMoney"));

    StatusController::SetCoinsBoostTime(p.c->App(), p.c->App().Clock().Now());
    // With no money the reward is the minimum of 100, so the 200 paid can only come from the
    // doubling.
    p.Profile().SetMoney(0);
    overlay->ShowNoMoneyPanel(true);
    panel->OnAdShown();
    EXPECT_EQ(p.Profile().Money(), 200);
}

TEST(BoostOfferPanel, AWatchedVideoStartsTheBoostNowAndClosesThePanel) {
    ShopPlayer p;
    // The offer panels belong to the game menu, so the player has to be in a location before they
    // are looked up.
    ASSERT_TRUE(p.h.EnterLocation(*p.c, 1));
    for (const char* name : {"Game menu/CinemaExpBoost", "Game menu/CinemaCoinsBoost"}) {
        SCOPED_TRACE(name);
        engine::GameObject* object = engine::FindUiObject(p.c->App(), name);
        ASSERT_NE(object, nullptr);
        // Activated by hand, so that finding it inactive afterwards shows that the video closed
        // it.
        object->SetActive(true);
        auto* offer = object->GetComponent<BoostOfferPanel>();
        ASSERT_NE(offer, nullptr);
        offer->OnAdShown();
        EXPECT_FALSE(object->ActiveSelf());
    }
    EXPECT_NEAR(StatusController::ExpBoostTimeLeft(p.c->App()), StatusController::ExpBoostTimer, 1.0);
    EXPECT_TRUE(StatusController::HasCoinsBoost(p.c->App()));
}

}  // namespace
}  // namespace game
