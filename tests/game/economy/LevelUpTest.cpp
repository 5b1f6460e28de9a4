/*
 * Tests the path from earned experience to a new level and the panel that announces it. The first
 * tests run a ten-cell bar in a single offline application: stored experience is set, the bar is
 * started, time is stepped, and the profile, the cells and the slider are compared. The last test
 * runs a full client in a harness, raises the level through the profile and reads which items the
 * panel shows. Time moves by explicit steps, so the waits are exact counts of seconds or frames.
 */
#include "game/economy/ExperienceBar.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/StoreTestApp.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiQuery.h"
#include "game/core/GameClient.h"
#include "game/core/PlayerData.h"
#include "game/economy/FillSliderAnimation.h"
#include "game/economy/ShopItemSimpleView.h"
#include "game/economy/StatusController.h"
#include "game/net/NetworkManager.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::StoreTestApp;

// A bar of ten cells over an application of its own, started with the given stored experience.
struct BarApp : StoreTestApp {
    ExperienceBar* bar = nullptr;
    std::vector<FillSliderAnimation*> cells;

    explicit BarApp(int experience) {
        // The component types must be registered before the JSON below is instantiated, because it
        // names them by type.
        RegisterGameComponents(app->ComponentTypes());
        // The stored experience is set before the bar exists, since the bar reads it when it
        // starts.
        PlayerData::Of(*app).SetExperience(experience);
        nlohmann::json children = {
            {{"name", "Progress"},
             {"components", {{{"type", "Image"}, {"imageType", "Filled"}}, {{"type", "CustomSlider"}}}}}};
        nlohmann::json paths = nlohmann::json::array();
        // Object names run from Cell1 to Cell10 while the cells vector counts from 0, so cells[0]
        // is Cell1. The names in paths must match the children, as the bar finds its cells by
        // them.
        for (int i = 1; i <= 10; ++i) {
            const std::string name = "Cell" + std::to_string(i);
            paths.push_back(name);
            children.push_back(
                {{"name", name},
                 {"components", {{{"type", "FillSliderAnimation"}}}},
                 {"children",
                  {{{"name", "Fill"},
                    {"components",
                     {{{"type", "Image"}, {"imageType", "Filled"}}, {{"type", "CustomSlider"}}}}}}}});
        }
        engine::GameObject* o = app->InstantiateJson({{"name", "Bar"},
                                                      {"components",
                                                       {{{"type", "ExperienceBar"},
                                                         {"progressSlider", "Progress"},
                                                         {"cells", paths},
                                                         {"cellFillTime", 0.5}}}},
                                                      {"children", children}},
                                                     "bar");
        bar = o->GetComponent<ExperienceBar>();
        for (int i = 1; i <= 10; ++i) {
            cells.push_back(o->FindChild("Cell" + std::to_string(i))->GetComponent<FillSliderAnimation>());
        }
        // A step of zero length lets the bar start without any time passing, so a test sees the
        // starting state before any experience is earned.
        app->Step(0.0f);
    }
    int FullCells() {
        int n = 0;
        for (FillSliderAnimation* c : cells) {
            // A cell that is still animating has a value below 1 and is not counted.
            n += c->Value() >= 1.0f ? 1 : 0;
        }
        return n;
    }
    float Slider() {
        return app->Find("Bar")->FindChild("Progress")->GetComponent<engine::Image>()->FillAmount();
    }
    PlayerData& Profile() { return PlayerData::Of(*app); }
    // Steps one second at a time, so an event due at 50 seconds is seen within a second of its
    // moment.
    void Seconds(int n) {
        for (int i = 0; i < n; ++i) {
            app->Step(1.0f);
        }
    }
};

// Guards against the start losing the part of a cell already earned.
TEST(ExperienceBar, StartingShowsWholeCellsStoresThemAndKeepsThePartOfACellEarned) {
    // Cells hold 60 at level 0. 250 / 60 gives 4 whole cells, so 4 * 60 = 240 is stored and the
    // other 10 stay as progress, 10/60 of the fifth cell.
    BarApp a(250);
    EXPECT_EQ(a.FullCells(), 4);
    EXPECT_EQ(a.Profile().Experience(), 240);
    EXPECT_NEAR(a.Slider(), 10.0f / 60.0f, 1e-3);
    EXPECT_NEAR(a.bar->Progress(), 10.0f / 60.0f, 1e-3) << "the 10 experience past the 4th cell stay earned";
    a.Seconds(49);
    EXPECT_EQ(a.Profile().Experience(), 240) << "credited a cell at a time";
    // 51 seconds have now passed, just beyond the 50 still needed. One more second covers the
    // half-second cell animation.
    a.Seconds(2);
    EXPECT_EQ(a.Profile().Experience(), 300) << "the fifth cell after its remaining 50 seconds";
    EXPECT_EQ(a.FullCells(), 4) << "the new cell animates before it shows full";
    a.Seconds(1);
    EXPECT_EQ(a.FullCells(), 5);
}

TEST(ExperienceBar, ACellTakesItsSizeInSecondsAndHalfUnderTheBoost) {
    BarApp plain(0);
    plain.Seconds(59);
    EXPECT_EQ(plain.Profile().Experience(), 0);
    plain.Seconds(2);
    EXPECT_EQ(plain.Profile().Experience(), 60);

    BarApp boosted(0);
    StatusController::SetExpBoostTime(*boosted, boosted->Clock().Now());
    // At double speed 31 seconds earn 62, enough for one cell of 60 but not for a second.
    boosted.Seconds(31);
    EXPECT_EQ(boosted.Profile().Experience(), 60);
}

TEST(ExperienceBar, TheTenthCellCompletesTheLevelAndTheBarStartsAgainEmpty) {
    // 590 is 9 cells (540) with 50 over, so the tenth cell needs 10 more seconds and 11 leave a
    // margin. Level 1 needs 1200, which makes each of its ten cells 120.
    BarApp a(590);
    ASSERT_EQ(a.FullCells(), 9);
    a.Seconds(11);
    EXPECT_EQ(a.Profile().Level(), 1);
    EXPECT_EQ(a.Profile().Experience(), 0);
    EXPECT_EQ(a.FullCells(), 0);
    EXPECT_EQ(a.bar->FilledPartsCount(), 0);
    EXPECT_NEAR(a.bar->CellSize(), 120.0f, 1e-4) << "level 1 needs 1200";
}

TEST(FillSliderAnimation, FillingAgainWhileFillingChangesNothing) {
    BarApp a(0);
    FillSliderAnimation& cell = *a.cells[0];
    cell.Fill(1.0f);
    a->Step(0.5f);
    const float halfway = cell.Value();
    cell.Fill(1.0f);
    EXPECT_TRUE(cell.IsFilling());
    EXPECT_FLOAT_EQ(cell.Value(), halfway) << "not restarted from empty";
    // Half a second was already run, so these steps bring the total to 1.1 seconds. A fill
    // restarted by the second call would still be running.
    a->Step(0.5f);
    a->Step(0.1f);
    EXPECT_FALSE(cell.IsFilling());
    EXPECT_FLOAT_EQ(cell.Value(), 1.0f);
}

// Reads the icons in row order, Item1 to Item4, skipping views that are absent or switched off.
// The result therefore shows both the order and the number of items on view.
std::vector<std::string> ShownItems(engine::Application& app) {
    std::vector<std::string> icons;
    for (int i = 1; i <= 4; ++i) {
        engine::GameObject* view = engine::FindUiObject(app, "NewLevel/Items/Row/Item" + std::to_string(i));
        if (view && view->ActiveSelf()) {
            icons.push_back(view->GetComponent<ShopItemSimpleView>()->Icon());
        }
    }
    return icons;
}

TEST(NewLevelPanel, ThreeSecondsAfterALevelUpItShowsTheMostExpensiveItemsItUnlocked) {
    GameHarness h;
    auto& c = h.AddClient("p");
    ASSERT_TRUE(h.StepUntil([&] { return NetworkManager::Instance(c.App())->IsConnectedAndReady(); }));
    ASSERT_TRUE(h.EnterLocation(c, 1));
    engine::GameObject* panel = engine::FindUiObject(c.App(), "NewLevel");
    ASSERT_NE(panel, nullptr);
    PlayerData& profile = PlayerData::Of(c.App());

    profile.SetExperience(profile.CurrentLevelExp());  // level 1: six characters and one location
    // At 60 frames a second, 170 frames are about 2.8 seconds and the 20 after them bring the
    // total to about 3.2, on either side of the three-second delay.
    h.Step(170);
    EXPECT_FALSE(panel->ActiveSelf()) << "not before three seconds";
    h.Step(20);
    ASSERT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(ShownItems(c.App()), (std::vector<std::string>{"Location_3", "Sunny", "Ziggy", "Pebble"}))
        << "most expensive first, equal prices in catalogue order";
    EXPECT_TRUE(profile.IsWaitingForRatePanel());
    engine::GameObject* rate = engine::FindUiObject(c.App(), "Rate");
    ASSERT_NE(rate, nullptr);
    EXPECT_FALSE(rate->ActiveSelf());
    engine::FindUiObject(c.App(), "NewLevel/CloseButton")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(rate->ActiveSelf()) << "the rate prompt follows level 1";
    EXPECT_FALSE(profile.IsWaitingForRatePanel());

    profile.SetLevel(3);  // five characters and a location: the four dearest of six
    h.Step(200);
    ASSERT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(ShownItems(c.App()), (std::vector<std::string>{"Location_5", "Echo", "Jet", "Astro"}));
    // The panel is hidden directly so that the next level has to bring it up again. Without this
    // the following check would pass on the panel left open.
    panel->SetActive(false);

    profile.SetLevel(11);  // nothing unlocks at 11
    h.Step(200);
    ASSERT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(engine::FindUiObject(c.App(), "NewLevel/NoItems")->ActiveSelf());
    EXPECT_FALSE(engine::FindUiObject(c.App(), "NewLevel/Items")->ActiveSelf());
}

}  // namespace
}  // namespace game
