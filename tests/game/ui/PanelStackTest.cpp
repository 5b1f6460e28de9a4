/*
 * Checks the stack shared by the scene's menu and the overlay menu, where the top panel is active
 * and those below it are frozen. Showing a panel on top freezes the previous top, and hiding the
 * top unfreezes the next one down. The tests compare the stack's contents, listed from bottom to
 * top, with each panel's state and call counts after every move. They also cover the ways a panel
 * leaves out of turn: from the middle, through a scene load or by being destroyed.
 */
#include "game/ui/PanelStack.h"

#include <gtest/gtest.h>

#include "ui/PanelTestScene.h"

namespace game {
namespace {

using testing::PanelTestScene;
using testing::RecordingPanel;

TEST(PanelStack, ShowingOnTopFreezesMainAndHidingBringsItBackAsItWas) {
    PanelTestScene s;
    s.menu->ShowPanel("Main");
    s.menu->ShowPanelOnTop("Profile");

    EXPECT_EQ(s.Main().State(), PanelState::Freezed);
    EXPECT_FALSE(s.Main().Object().ActiveSelf());
    EXPECT_EQ(s.Profile().State(), PanelState::Active);
    EXPECT_TRUE(s.Profile().Object().ActiveSelf());
    EXPECT_EQ(s.Stacked(), (std::vector<PanelBase*>{&s.Main(), &s.Profile()}));

    s.Profile().Hide();
    EXPECT_EQ(s.Main().State(), PanelState::Active);
    EXPECT_TRUE(s.Main().Object().ActiveSelf());
    EXPECT_EQ(s.Main().shows, 1) << "unfrozen, not shown again";
    // Once for the first show and once for the unfreeze, so code that runs when the object is
    // enabled runs again on the way back.
    EXPECT_EQ(s.Main().enables, 2) << "but its object was enabled again";
    EXPECT_EQ(s.Stacked(), std::vector<PanelBase*>{&s.Main()});
    EXPECT_EQ(s.menu->hidden, std::vector<std::string>{"Profile"});
}

TEST(PanelStack, ShowingAFrozenPanelTakesItOutOfTheMiddle) {
    PanelTestScene s;
    s.menu->ShowPanel("Main");
    s.menu->ShowPanelOnTop("Profile");
    s.menu->ShowPanelOnTop("Character");

    // The stack goes from Main, Profile, Character to Main, Character, Profile: the panel is
    // moved, not added a second time.
    s.menu->ShowPanel("Profile");
    EXPECT_EQ(s.Stacked(), (std::vector<PanelBase*>{&s.Main(), &s.Character(), &s.Profile()}));
    EXPECT_EQ(s.Character().State(), PanelState::Freezed) << "the previous top is frozen beneath it";
    EXPECT_EQ(s.Main().State(), PanelState::Freezed) << "frozen panels are not hidden in place";
    EXPECT_EQ(s.Profile().State(), PanelState::Active);
    // Profile left its old place without being hidden, so the menu heard nothing.
    EXPECT_TRUE(s.menu->hidden.empty());

    s.Profile().Hide();
    EXPECT_EQ(s.Character().State(), PanelState::Active);
    EXPECT_EQ(s.Main().State(), PanelState::Freezed);

    s.Main().Hide();  // from below the top: it just leaves
    EXPECT_EQ(s.Stacked(), std::vector<PanelBase*>{&s.Character()});
    EXPECT_EQ(s.Character().State(), PanelState::Active);
    // The single unfreeze came when Profile left the top; removing Main from below must not touch
    // the active panel.
    EXPECT_EQ(s.Character().unfreezes, 1);
}

TEST(PanelStack, ASceneLoadEmptiesTheStackAndLeavesItsPanelsDisabled) {
    PanelTestScene s;
    s.menu->ShowPanel("Main");
    s.overlay->ShowPanelOnTop("Lobby");
    // Lobby is now frozen and Settings active, so the load has to close panels in both states.
    s.overlay->ShowPanelOnTop("Settings");
    int hideEvents = 0;
    s.Lobby().HideEvent.Add(&hideEvents, [&](PanelBase&) { ++hideEvents; });
    s.Settings().HideEvent.Add(&hideEvents, [&](PanelBase&) { ++hideEvents; });

    // The overlay and its panels outlive the load, so their entries could linger on the stack if
    // it were not emptied.
    s.App().LoadScene(1);
    EXPECT_EQ(s.App().Find("Menu"), nullptr) << "the menu went with its scene";
    EXPECT_TRUE(s.Stacked().empty());
    for (RecordingPanel* panel : {&s.Lobby(), &s.Settings()}) {
        EXPECT_EQ(panel->State(), PanelState::Disabled) << panel->Name();
        EXPECT_FALSE(panel->Object().ActiveSelf()) << panel->Name();
    }
    EXPECT_EQ(hideEvents, 0) << "closed without events";

    s.overlay->ShowPanelOnTop("Settings");
    EXPECT_EQ(s.Stacked(), std::vector<PanelBase*>{&s.Settings()}) << "nothing stale below";
    // With Lobby still listed below, this hide would have unfrozen it in the new scene.
    s.Settings().Hide();
    EXPECT_EQ(s.Lobby().State(), PanelState::Disabled) << "the closed panel does not come back";
}

TEST(PanelStack, HidingActivePanelsLeavesFrozenOnesOnTheStack) {
    PanelTestScene s;
    s.menu->ShowPanel("Main");
    s.overlay->ShowPanelOnTop("Lobby");

    // Main is the menu's only panel in use and it is frozen beneath Lobby, so there is nothing
    // active to hide.
    s.menu->HideActivePanels();
    EXPECT_EQ(s.Main().State(), PanelState::Freezed);
    EXPECT_EQ(s.Stacked(), (std::vector<PanelBase*>{&s.Main(), &s.Lobby()}));

    // These four calls leave Main, Settings, Lobby and Profile on the stack, with only Profile
    // active. It belongs to the other menu, so the overlay reaches it through the stack.
    s.Lobby().Hide();
    s.overlay->ShowPanelOnTop("Settings");
    s.overlay->ShowPanelOnTop("Lobby");
    s.menu->ShowPanelOnTop("Profile");
    // Its own active panels are none; the stack's active one is the top.
    s.overlay->HideActivePanels();
    // Hiding Profile unfreezes Lobby, but the panels to hide were gathered beforehand. Gathering
    // them while hiding would take Lobby down as well, and then each panel below it.
    EXPECT_EQ(s.Profile().State(), PanelState::Disabled);
    EXPECT_EQ(s.Lobby().State(), PanelState::Active)
        << "unfrozen by the hide of the top, after the collection";
    for (RecordingPanel* frozen : {&s.Main(), &s.Settings()}) {
        EXPECT_EQ(frozen->State(), PanelState::Freezed) << frozen->Name();
    }
    EXPECT_EQ(s.Stacked(), (std::vector<PanelBase*>{&s.Main(), &s.Settings(), &s.Lobby()}));
}

TEST(PanelStack, APanelPushedNTimesHearsTheStackNTimesAndEndsUnsubscribed) {
    PanelTestScene s;
    s.menu->ShowPanel("Main");
    for (int i = 0; i < 3; ++i) {
        s.menu->ShowPanelOnTop("Profile");
    }
    // Pushing the panel that is already on top leaves one entry, even though the subscriptions add
    // up.
    EXPECT_EQ(s.Stacked(), (std::vector<PanelBase*>{&s.Main(), &s.Profile()}));
    EXPECT_EQ(s.Profile().HideEvent.Count(), 6u) << "three pushes and three menu subscriptions";

    // The hide event calls the stack three times. The first call removes Profile and unfreezes
    // Main; the other two no longer find Profile and must leave Main alone. The menu's three
    // subscriptions each record the name.
    s.Profile().Hide();
    EXPECT_EQ(s.Profile().HideEvent.Count(), 0u) << "every stack subscription ran once and ended";
    EXPECT_EQ(s.Main().unfreezes, 1) << "only the first call found the panel on the stack";
    EXPECT_EQ(s.menu->hidden, (std::vector<std::string>{"Profile", "Profile", "Profile"}));
    EXPECT_EQ(s.Stacked(), std::vector<PanelBase*>{&s.Main()});

    s.menu->ShowPanelOnTop("Profile");
    // One from the stack and one from the menu, with nothing left over from the earlier six.
    EXPECT_EQ(s.Profile().HideEvent.Count(), 2u) << "a later showing starts afresh";
}

// Guards against unfreezing nothing when the panel below the top was destroyed.
TEST(PanelStack, ADestroyedPanelIsSkippedWhenTheTopLeaves) {
    PanelTestScene s;
    s.menu->ShowPanel("Main");
    s.overlay->ShowPanelOnTop("Lobby");
    s.overlay->ShowPanelOnTop("Settings");
    // Lobby was the frozen panel right below Settings, so the stack must pass over it to reach
    // Main.
    s.App().Destroy(s.Lobby().Object());

    s.Settings().Hide();
    EXPECT_EQ(s.Main().State(), PanelState::Active);
    EXPECT_EQ(s.Stacked(), std::vector<PanelBase*>{&s.Main()});
}

}  // namespace
}  // namespace game
