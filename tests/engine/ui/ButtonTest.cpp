/*
 * Covers clicking buttons and toggles: which listeners run, when a click is refused, and what
 * happens when a listener destroys the widget. The tests call Click() directly, without pointer
 * input or layout, and read its result apart from the listeners' effects, because a click can
 * succeed with no listener to hear it. Listeners capture locals of the test by reference, so those
 * locals must outlive the clicks.
 */
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include "engine/ui/Toggle.h"
#include "engine/ui/UiTestApp.h"

namespace engine {
namespace {

TEST(Button, ListenersAreAddedAndRemovedByIdOwnerOrAll) {
    testing::UiTestApp t;
    auto& button = t.App().CreateObject("Play").AddComponent<Button>();
    std::vector<std::string> calls;
    // Serves only as an identity: listeners are grouped by its address and the value 0 is not
    // used.
    const int owner = 0;
    const ListenerId first = button.onClick.AddListener([&] { calls.push_back("first"); });
    button.onClick.AddListener([&] { calls.push_back("second"); });
    button.onClick.AddListener(&owner, [&] { calls.push_back("owned"); });
    button.onClick.AddListener(&owner, [&] { calls.push_back("owned again"); });

    EXPECT_TRUE(button.Click());
    // Listeners run in the order they were added, whether or not they have an owner.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "owned", "owned again"}));

    calls.clear();
    button.onClick.RemoveListener(first);
    button.onClick.RemoveListeners(&owner);
    button.Click();
    EXPECT_EQ(calls, std::vector<std::string>{"second"}) << "one id and every listener of the owner are gone";

    calls.clear();
    button.onClick.RemoveAllListeners();
    EXPECT_TRUE(button.Click()) << "a button without listeners is still pressed";
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(button.onClick.ListenerCount(), 0u);
}

TEST(Button, IgnoresClicksUnlessInteractableEnabledAndActive) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*apply)(GameObject& parent, Button& button);
    };
    const Case cases[] = {
        {"not interactable", [](GameObject&, Button& b) { b.interactable = false; }},
        {"component disabled", [](GameObject&, Button& b) { b.SetEnabled(false); }},
        {"object inactive", [](GameObject&, Button& b) { b.Object().SetActive(false); }},
        {"parent inactive", [](GameObject& parent, Button&) { parent.SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh application for each case keeps one way of blocking the click from hiding
        // another.
        testing::UiTestApp t;
        GameObject& parent = t.App().CreateObject("Panel");
        GameObject& child = t.App().CreateObject("Button");
        child.GetTransform().SetParent(&parent.GetTransform());
        auto& button = child.AddComponent<Button>();
        int clicks = 0;
        button.onClick.AddListener([&] { ++clicks; });
        // With an inactive parent the button's own flags are untouched, so Click() has to take the
        // whole chain of parents into account.
        c.apply(parent, button);
        EXPECT_FALSE(button.Click());
        EXPECT_EQ(clicks, 0);
    }
}

// Guards against touching the button, or running listeners that may hold it, once a listener
// destroyed it outside a frame.
TEST(Button, ListenerMayDestroyTheButton) {
    testing::UiTestApp t;
    GameObject& object = t.App().CreateObject("Close");
    auto& button = object.AddComponent<Button>();
    int later = 0;
    const int owner = 0;
    // Added first so that it runs before the two counting listeners, one without and one with an
    // owner. Both must be skipped, yet the click still counts as done. The button reference is
    // dead after this, so the test goes on with locals and a lookup by name.
    button.onClick.AddListener([&] { t.App().Destroy(object); });
    button.onClick.AddListener([&] { ++later; });
    button.onClick.AddListener(&owner, [&] { ++later; });
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(later, 0);
    EXPECT_EQ(t.App().Find("Close"), nullptr);
}

TEST(Toggle, ClickFlipsAndReportsOnlyChanges) {
    testing::UiTestApp t;
    auto& toggle = t.App().CreateObject("Mute").AddComponent<Toggle>();
    std::vector<bool> seen;
    toggle.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    EXPECT_TRUE(toggle.Click());
    // The toggle started off and the click turned it on, so this sets the value it already has and
    // fires nothing. The next line does change the value but is silent, which leaves a single
    // entry in seen.
    toggle.SetIsOn(true);
    toggle.SetIsOnWithoutNotify(false);
    toggle.interactable = false;
    EXPECT_FALSE(toggle.Click());
    EXPECT_EQ(seen, std::vector<bool>{true});
    EXPECT_FALSE(toggle.IsOn());
}

}  // namespace
}  // namespace engine
