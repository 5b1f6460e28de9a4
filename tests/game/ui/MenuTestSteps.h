#pragma once

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "game/net/NetworkManager.h"
#include "game/ui/PanelBase.h"
#include "harness/GameHarness.h"

namespace game::testing {

// The steps a player takes through the menus, by the widget names the window and bots use.
inline PanelBase* Panel(HarnessClient& c, const std::string& path) {
    return engine::FindWidget<PanelBase>(c.App(), path);
}

inline bool Shown(HarnessClient& c, const std::string& path) {
    PanelBase* panel = Panel(c, path);
    return panel && panel->State() == PanelState::Active && panel->Object().ActiveInHierarchy();
}

inline bool ObjectShown(HarnessClient& c, const std::string& path) {
    engine::GameObject* object = engine::FindUiObject(c.App(), path);
    return object && object->ActiveInHierarchy();
}

inline engine::Button* ButtonAt(HarnessClient& c, const std::string& path) {
    return engine::FindWidget<engine::Button>(c.App(), path);
}

// False when there is no such button, or it cannot be pressed (hidden or not interactable).
inline bool Press(HarnessClient& c, const std::string& path) {
    engine::Button* button = ButtonAt(c, path);
    return button && button->Click();
}

inline std::string TextAt(HarnessClient& c, const std::string& path) {
    auto* text = engine::FindWidget<engine::Text>(c.App(), path);
    return text ? text->text : "<no text>";
}

inline bool Connected(HarnessClient& c) {
    auto* net = NetworkManager::Instance(c.App());
    return net && net->IsConnectedAndReady();
}

}  // namespace game::testing
