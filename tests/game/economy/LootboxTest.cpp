/*
 * Follows a lootbox from its appearance in a location, or from the stored count in the profile,
 * through the roulette to the prize. The tests drive a harness client through its real menus with
 * button presses, or call a panel directly where the steps before it don't matter. The profile's
 * stored count and money are the state that links the spawner, dialogs, roulette and prizes, so
 * most checks compare them before and after. Two tests need no client: one feeds rolls to the
 * group lookup, the other applies prizes to a bare application.
 */
#include <gtest/gtest.h>

#include "core/StoreTestApp.h"
#include "engine/ui/Text.h"
#include "game/core/GameClient.h"
#include "game/core/PlayerData.h"
#include "game/economy/Lootbox.h"
#include "game/economy/LootboxDialogPanel.h"
#include "game/economy/LootboxSpawner.h"
#include "game/economy/LootboxView.h"
#include "game/economy/PrizeItem.h"
#include "game/economy/RoulettePanel.h"
#include "game/economy/RouletteSlot.h"
#include "game/economy/ShopDataManager.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "game/ui/GameManager.h"
#include "game/ui/GlobalMenu.h"
#include "game/world/CamPositionController.h"
#include "services/AdsTestSteps.h"
#include "ui/MenuTestSteps.h"

namespace game {
namespace {

using namespace testing;

constexpr const char* Roulette = "Global menu/Roulette";

PlayerData& Profile(HarnessClient& c) {
    return PlayerData::Of(c.App());
}

// Finds the avatar this client owns among all those it sees, and returns null until it has been
// created. PlayerInPark waits on that null before handing out the client.
PlayerManager* OwnAvatar(HarnessClient& c) {
    for (PlayerManager* p : c.App().FindObjectsOfType<PlayerManager>()) {
        if (p->View() && p->View()->IsMine()) {
            return p;
        }
    }
    return nullptr;
}

// Brings a new client past the first-run panels. Privacy must be closed before the profile can be
// applied. The checks are EXPECT because ASSERT returns without a value and does not compile in a
// function that returns one.
HarnessClient& PlayerOnMainPanel(GameHarness& h) {
    auto& c = h.AddClient("player");
    EXPECT_TRUE(h.StepUntil([&] { return Shown(c, "Main menu/Privacy"); }));
    EXPECT_TRUE(Press(c, "Main menu/Privacy/CloseButton"));
    EXPECT_TRUE(Press(c, "Main menu/Profile/Buttons/ApplyButton"));
    return c;
}

// A player in the park with its avatar standing.
HarnessClient& PlayerInPark(GameHarness& h) {
    HarnessClient& c = PlayerOnMainPanel(h);
    EXPECT_TRUE(h.EnterLocation(c, 1));
    EXPECT_TRUE(h.StepUntil([&] { return OwnAvatar(c) != nullptr; }));
    return c;
}

LootboxSpawner& Spawner(HarnessClient& c) {
    return *GameManager::Instance(c.App())->GetLootboxSpawner();
}

// Steps whole seconds of game time, a frame at a time.
void Seconds(GameHarness& h, float seconds) {
    // The cast cuts off a part of a frame: 11.51 seconds are 690.6 frames and run as 690. The
    // result is never longer than asked, so a wait meant to end before an event does not overrun
    // it.
    h.Step(static_cast<int>(seconds * 60.0f));
}

// Spins the roulette to its end and waits for the prize panel.
void SpinToPrize(GameHarness& h, HarnessClient& c) {
    ASSERT_TRUE(Press(c, std::string(Roulette) + "/LaunchSpace/LaunchButton"));
    // The limit is 480 frames, or 8 seconds, for the spin and the pause after it.
    ASSERT_TRUE(h.StepUntil([&] { return ObjectShown(c, std::string(Roulette) + "/PrizePanel"); }, 60 * 8))
        << "the strip stops within its spin and the prize shows a second later";
}

TEST(LootboxSpawner, TheFirstBoxComesAfterFiveSecondsATakenOneAfterTheNextDelay) {
    GameHarness h;
    HarnessClient& c = PlayerInPark(h);
    ASSERT_TRUE(h.StepUntil([&] { return Spawner(c).GetLootbox() != nullptr; }, 60 * 6));
    EXPECT_EQ(c.App().FindObjectsOfType<Lootbox>().size(), 1u);

    const int stored = Profile(c).Lootboxes();
    // The dialog is called directly, so the avatar need not walk to the box. The step after it
    // lets the box's removal take effect.
    engine::FindWidget<LootboxDialogPanel>(c.App(), "Game menu/LootboxDialog")->TakeLootbox();
    h.Step();
    EXPECT_EQ(Profile(c).Lootboxes(), stored + 1);
    EXPECT_TRUE(c.App().FindObjectsOfType<Lootbox>().empty()) << "the taken box goes";
    const float delay = Spawner(c).Timer();
    EXPECT_GE(delay, 10.0f);
    EXPECT_LE(delay, 20.0f);
    // The two waits bracket the delay: with a delay of 12 seconds the first ends at about 11.5
    // with no box, the second at about 12.5 with one.
    Seconds(h, delay - 0.5f);
    EXPECT_TRUE(c.App().FindObjectsOfType<Lootbox>().empty()) << "nothing before the delay ends";
    Seconds(h, 1.0f);
    EXPECT_EQ(c.App().FindObjectsOfType<Lootbox>().size(), 1u);
}

TEST(Lootbox, TheActionButtonOpensTheDialogAndWalkingOutClosesItAndKeepsTheBox) {
    GameHarness h;
    HarnessClient& c = PlayerInPark(h);
    ASSERT_TRUE(h.StepUntil([&] { return Spawner(c).GetLootbox() != nullptr; }, 60 * 6));
    Lootbox* box = Spawner(c).GetLootbox();
    const glm::vec3 at = box->GetTransform().Position();
    // Setting the avatar on the box only changes its position. The box notices the player during
    // the following steps, hence the wait on PlayerIn, and the same holds for moving 6 units away.
    OwnAvatar(c)->GetTransform().SetPosition(at + glm::vec3(0, 0.1f, 0));
    ASSERT_TRUE(h.StepUntil([&] { return box->PlayerIn(); }, 30));
    ASSERT_TRUE(Press(c, "Game menu/Game/ActionButton"));
    EXPECT_TRUE(ObjectShown(c, "Game menu/LootboxDialog"));
    OwnAvatar(c)->GetTransform().SetPosition(at + glm::vec3(6, 0.1f, 0));
    ASSERT_TRUE(h.StepUntil([&] { return !box->PlayerIn(); }, 30));
    EXPECT_FALSE(ObjectShown(c, "Game menu/LootboxDialog"));
    EXPECT_EQ(Spawner(c).GetLootbox(), box) << "the box stays";
}

// The count of stored boxes never falls below zero: a box opened in a location is stored first and
// the roulette's launch takes it back.
TEST(Lootbox, OpeningInALocationLeadsToTheRouletteAndLeavesTheStoredCount) {
    GameHarness h;
    HarnessClient& c = PlayerInPark(h);
    ASSERT_TRUE(h.StepUntil([&] { return Spawner(c).GetLootbox() != nullptr; }, 60 * 6));
    ASSERT_EQ(Profile(c).Lootboxes(), 0);
    // The ad's completion is reported by hand, so no ad has to play. The count goes from 0 to 1
    // here and back to 0 at the launch.
    engine::FindWidget<LootboxDialogPanel>(c.App(), "Game menu/LootboxDialog")->OnAdShown();
    h.Step();
    EXPECT_TRUE(Shown(c, Roulette));
    EXPECT_TRUE(c.App().FindObjectsOfType<Lootbox>().empty());
    // Money is read before the spin so that a money prize can be checked as a difference.
    const int money = Profile(c).Money();
    SpinToPrize(h, c);
    EXPECT_EQ(Profile(c).Lootboxes(), 0);
    // The prize is fetched before TakeButton closes the roulette, since it is still needed for the
    // money check afterwards.
    const auto prize = engine::FindWidget<RoulettePanel>(c.App(), Roulette)->CurrentPrize();
    ASSERT_NE(prize, nullptr);
    ASSERT_TRUE(Press(c, std::string(Roulette) + "/PrizePanel/TakeButton"));
    EXPECT_FALSE(Shown(c, Roulette));
    // The prize is drawn by chance, so the amount is checked only when it is money. An owned
    // character or location would also pay, but by another rule.
    if (dynamic_cast<const MoneyPrize*>(prize.get())) {
        EXPECT_EQ(Profile(c).Money(), money + prize->value);
    }
    EXPECT_EQ(c.App().ActiveSceneIndex(), 1) << "a prize taken in a location keeps the player there";
}

TEST(LootboxManager, TheMenuShowsOneBoxPerStoredBoxAndTheOpenButtonOnlyWithOne) {
    GameHarness h;
    HarnessClient& c = PlayerOnMainPanel(h);
    const auto shown = [&](int i) {
        auto* view = c.App().Find("Stored lootbox " + std::to_string(i + 1));
        // Views are named from 1 while i counts from 0. The Visual child carries the shown state,
        // and a view that does not exist counts as not shown.
        return view && view->FindChild("Visual")->ActiveSelf();
    };
    const struct {
        int stored;
        int views;
        bool open;
    } cases[] = {{2, 2, true}, {0, 0, false}, {-1, 0, false}, {4, 4, true}};
    const auto visual = [&](const char* name) {
        return c.App().Find(name)->FindChild("Visual")->ActiveSelf();
    };
    EXPECT_FALSE(visual("Lootbox to open")) << "no box stands in the menu scene before one is opened";
    for (const auto& k : cases) {
        SCOPED_TRACE(k.stored);
        Profile(c).SetLootboxes(k.stored);
        ASSERT_TRUE(Press(c, "Main menu/Main/LootboxButton"));
        ASSERT_TRUE(Shown(c, "Main menu/Lootbox"));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(shown(i), i < k.views) << "view " << i;
        }
        EXPECT_EQ(ObjectShown(c, "Main menu/Lootbox/OpenSpace"), k.open);
        // Either of the two characters will do. The test is for existence, so with no boxes
        // neither object may be left in the scene.
        const bool friendShown = c.App().Find("Lootbox friend 1") || c.App().Find("Lootbox friend 2");
        EXPECT_EQ(friendShown, k.open) << "a character stands beside the boxes only when there are some";
        ASSERT_TRUE(Press(c, "Main menu/Lootbox/CloseButton"));
    }
}

TEST(LootboxManager, AStoredBoxOpensThroughTheRouletteAndThePrizeLeadsBackToTheMainPanel) {
    GameHarness h;
    HarnessClient& c = PlayerOnMainPanel(h);
    Profile(c).SetLootboxes(1);
    ASSERT_TRUE(Press(c, "Main menu/Main/LootboxButton"));
    ASSERT_TRUE(Press(c, "Main menu/Lootbox/OpenSpace/OpenButton"));
    // Opening from the menu plays an ad first, and the roulette comes up only after it has been
    // watched to the end.
    ASSERT_TRUE(WatchToTheEnd(h, c));
    ASSERT_TRUE(h.StepUntil([&] { return Shown(c, Roulette); }, 60)) << "half a second after the box opens";
    SpinToPrize(h, c);
    EXPECT_EQ(Profile(c).Lootboxes(), 0) << "the launch takes the stored box";
    ASSERT_TRUE(Press(c, std::string(Roulette) + "/PrizePanel/TakeButton"));
    h.Step();
    EXPECT_FALSE(Shown(c, Roulette));
    EXPECT_TRUE(Shown(c, "Main menu/Main"));
    EXPECT_FALSE(ObjectShown(c, "Main menu/Lootbox/OpenSpace")) << "no box left to open";
}

TEST(RoulettePanel, TheFirstGroupHoldingTheRollWins) {
    // Both ends of a range belong to it. Group d overlaps the others on purpose: 70 lies in b (70
    // to 94) and in d (60 to 99), and b wins by coming first. 100 lies in none, which gives null.
    const std::vector<Prize> groups = {
        {"a", {}, 0, 69}, {"b", {}, 70, 94}, {"c", {}, 95, 99}, {"d", {}, 60, 99}};
    const struct {
        int roll;
        const char* group;
    } cases[] = {{0, "a"}, {69, "a"}, {70, "b"}, {94, "b"}, {95, "c"}, {99, "c"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.roll);
        const Prize* group = RoulettePanel::GroupFor(groups, k.roll);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->name, k.group);
    }
    EXPECT_EQ(RoulettePanel::GroupFor(groups, 100), nullptr);
}

TEST(RoulettePanel, EverySlotOfTheAuthoredStripGetsAPrizeAndTheStripStopsOnOne) {
    GameHarness h;
    HarnessClient& c = PlayerOnMainPanel(h);
    GlobalMenu::Instance(c.App())->ShowPanelOnTop("Roulette");
    auto* roulette = engine::FindWidget<RoulettePanel>(c.App(), Roulette);
    ASSERT_EQ(roulette->Slots().size(), 50u);
    for (const Prize& group : roulette->Prizes()) {
        EXPECT_FALSE(group.items.empty()) << group.name;
    }
    // Rolls run from 0 to 99, and a gap between the authored ranges would leave some roll without
    // a group.
    for (int roll = 0; roll < 100; ++roll) {
        EXPECT_NE(RoulettePanel::GroupFor(roulette->Prizes(), roll), nullptr) << "roll " << roll;
    }
    for (RouletteSlot* slot : roulette->Slots()) {
        EXPECT_NE(slot->Item(), nullptr);
    }
    // The panel was opened without a stored box, so the launch has nothing to take and the count
    // must stop at zero.
    Profile(c).SetLootboxes(0);
    SpinToPrize(h, c);
    EXPECT_EQ(Profile(c).Lootboxes(), 0) << "a launch with no stored box leaves none, not minus one";
    const auto panelAmount =
        engine::FindWidget<engine::Text>(c.App(), std::string(Roulette) + "/PrizePanel/Amount");
    const auto& prize = roulette->CurrentPrize();
    ASSERT_NE(prize, nullptr);
    // The amount is visible only for a countable prize, and its text is compared only then.
    EXPECT_EQ(panelAmount->Object().ActiveSelf(), prize->isCountable);
    if (prize->isCountable) {
        EXPECT_EQ(panelAmount->text, std::to_string(prize->value));
    }
    std::size_t ticked = 0;
    for (RouletteSlot* slot : roulette->Slots()) {
        ticked += slot->SoundMade() ? 1 : 0;
    }
    EXPECT_GT(ticked, 5u) << "each slot passing the marker ticks";
}

TEST(PrizeItem, AnOwnedCharacterOrLocationPaysHalfItsPriceAndANewOneIsGranted) {
    StoreTestApp app;
    ShopDataManager& shop = ShopDataManager::Of(*app);
    PlayerData& profile = PlayerData::Of(*app);
    const ShopItemData& character = shop.GetShopData().Characters().at(4);
    const ShopItemData& location = shop.GetShopData().Locations().at(3);
    for (const char* kind : {"Avatar", "Level"}) {
        SCOPED_TRACE(kind);
        const bool avatar = std::string(kind) == "Avatar";
        const ShopItemData& item = avatar ? character : location;
        const auto prize = PrizeItem::FromJson({{"kind", kind}, {"value", item.Id}});
        ASSERT_NE(prize, nullptr);
        // Money is cleared for each kind, so the first take must leave 0 and the second exactly
        // half the price. The second take finds the item owned because the first has just granted
        // it.
        profile.SetMoney(0);
        prize->TakePrize(*app);
        EXPECT_TRUE(avatar ? shop.IsCharBought(item.Id) : shop.IsLocationBought(item.Id));
        EXPECT_EQ(profile.Money(), 0) << "a new item pays no money";
        prize->TakePrize(*app);
        EXPECT_EQ(profile.Money(), item.Price / 2);
    }
    const auto money = PrizeItem::FromJson({{"kind", "Money"}, {"value", 250}, {"isCountable", true}});
    money->TakePrize(*app);
    // The location came last in the loop, so its half price is still in the profile and the 250 is
    // added to it.
    EXPECT_EQ(profile.Money(), location.Price / 2 + 250);
    // An unknown kind and a value that is not a number both yield null instead of a prize.
    EXPECT_EQ(PrizeItem::FromJson({{"kind", "Hat"}, {"value", 1}}), nullptr);
    EXPECT_EQ(PrizeItem::FromJson({{"kind", "Money"}, {"value", "lots"}}), nullptr);
}

}  // namespace
}  // namespace game
