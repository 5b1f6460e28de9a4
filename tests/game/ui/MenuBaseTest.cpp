/*
 * Checks how a menu finds its panels, shows one in place of another and reacts to names that do
 * not resolve, and how a panel moves between its states. The shared scene offers a menu with three
 * panels that count their calls, and a list of the hide notices the menu received. Some tests call
 * the base class directly, because the scene's menu also puts its panels on a stack.
 */
#include "game/ui/MenuBase.h"

#include <gtest/gtest.h>

#include "ui/PanelTestScene.h"

namespace game {
namespace {

using testing::PanelTestScene;
using testing::RecordingPanel;

TEST(MenuBase, AuthoredPanelsAreResolvedAndOwned) {
    PanelTestScene s;
    ASSERT_EQ(s.menu->Panels().size(), 3u);
    for (PanelBase* panel : s.menu->Panels()) {
        EXPECT_EQ(panel->Owner(), s.menu) << panel->Name();
        EXPECT_EQ(panel->State(), PanelState::Disabled) << panel->Name();
        EXPECT_EQ(panel->NameHash(), PanelNameHash(panel->Name()));
    }
    EXPECT_EQ(s.menu->FindPanel("Profile"), &s.Profile());

    // A second menu that lists a panel it does not have: the bad path is logged, and the scene is
    // still built.
    s.App().InstantiateJson(
        {{"name", "Broken"}, {"components", {{{"type", "MenuBase"}, {"panels", {"Ghost"}}}}}}, "broken");
    EXPECT_TRUE(s.App().GetLog().Contains("Menu Broken has no panel at Ghost."));
}

TEST(MenuBase, ShowPanelHidesTheActiveOnesInListOrder) {
    PanelTestScene s;
    s.Main().Show();
    s.Character().Show();
    std::vector<std::string> order;
    for (RecordingPanel* panel : {&s.Main(), &s.Profile(), &s.Character()}) {
        panel->HideEvent.Add(&order, [&](PanelBase& p) { order.push_back(p.Name()); });
    }

    // The qualified call bypasses the override that stacks panels, so only the base behaviour
    // runs. Profile was not active and therefore fires no hide event of its own.
    s.menu->MenuBase::ShowPanel("Profile");
    EXPECT_EQ(order, (std::vector<std::string>{"Main", "Character"}));
    EXPECT_EQ(s.Profile().State(), PanelState::Active);
    EXPECT_TRUE(s.Stacked().empty()) << "the plain menu does not stack";

    s.Profile().Hide();
    EXPECT_EQ(s.menu->hidden, std::vector<std::string>{"Profile"});
    // Shown directly on the panel and not through the menu, so no new subscription is made and the
    // list stays at one.
    s.Profile().Show();
    s.Profile().Hide();
    EXPECT_EQ(s.menu->hidden.size(), 1u) << "the subscription ended with its call";
}

TEST(MenuBase, AnUnknownNameIsAnErrorAndTheShowIsAbandoned) {
    PanelTestScene s;
    s.menu->ShowPanel("Main");
    s.menu->ShowPanel("Shop");
    s.menu->ShowPanelOnTop("Shop");

    // One error from each of the two calls. The name is looked up before anything is hidden, which
    // is why Main stays active and on the stack.
    EXPECT_EQ(s.App().GetLog().Count(engine::LogLevel::Error, "Panel Shop was not found in menu Menu."), 2u);
    EXPECT_EQ(s.Main().State(), PanelState::Active);
    EXPECT_EQ(s.Stacked(), std::vector<PanelBase*>{&s.Main()});
}

TEST(MenuBase, ADestroyedPanelIsIgnoredQuietly) {
    PanelTestScene s;
    s.menu->ShowPanel("Main");
    // Unlike an unknown name, this panel did exist, so asking for it logs nothing, and it drops
    // out of the menu's list.
    s.App().Destroy(s.Profile().Object());

    s.menu->ShowPanel("Profile");
    s.menu->ShowPanelOnTop("Profile");
    EXPECT_TRUE(s.App().GetLog().Errors().empty());
    EXPECT_EQ(s.Main().State(), PanelState::Active);
    EXPECT_EQ(s.menu->Panels().size(), 2u);
}

TEST(PanelBase, StatesFollowTheOperations) {
    PanelTestScene s;
    RecordingPanel& panel = s.Character();
    int events = 0;
    panel.HideEvent.Add(&events, [&](PanelBase&) { ++events; });

    panel.UnFreeze();
    EXPECT_EQ(panel.State(), PanelState::Active);
    EXPECT_EQ(panel.shows, 1) << "unfreezing a disabled panel shows it";
    panel.UnFreeze();
    EXPECT_EQ(panel.shows, 1) << "an active panel stays as it is";
    // Freezing switches the object off just as hiding does; the difference is in the state and in
    // the missing event.
    panel.Freeze();
    EXPECT_EQ(panel.State(), PanelState::Freezed);
    EXPECT_FALSE(panel.Object().ActiveSelf());
    panel.Close();
    EXPECT_EQ(panel.State(), PanelState::Disabled);
    EXPECT_EQ(events, 0) << "freezing and closing fire nothing";
    panel.Show();
    panel.Hide();
    // The count comes from Hide alone, as Freeze and Close before it left it at 0.
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(panel.Object().ActiveSelf());
}

}  // namespace
}  // namespace game
