/*
 * Moves a panel between its states and switches its scene object to match. Only Hide fires
 * HideEvent, so subscribers learn nothing of Freeze or Close.
 */
#include "game/ui/PanelBase.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "game/ui/MenuBase.h"

namespace game {

std::int32_t PanelNameHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        // Unsigned arithmetic lets the product wrap, and the cast keeps bytes above 127 from being
        // sign-extended. An empty name skips the loop and gives 2166136261, which is -2128831035
        // as a signed value.
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return static_cast<std::int32_t>(hash);
}

void PanelBase::Configure(const nlohmann::json& p) {
    if (p.contains("panelName")) {
        SetName(p["panelName"].get<std::string>());
    }
}

void PanelBase::SetName(std::string panelName) {
    _panelName = std::move(panelName);
    _nameHash = PanelNameHash(_panelName);
}

void PanelBase::Init(MenuBase& owner) {
    _owner = &owner;
}

void PanelBase::Show() {
    // One line per screen the player sees: what a headless run's log is read for.
    App().GetLog().Info("Panel " + Name() + " shown.");
    Object().SetActive(true);
    _panState = PanelState::Active;
}

void PanelBase::Freeze() {
    _panState = PanelState::Freezed;
    Object().SetActive(false);
}

void PanelBase::UnFreeze() {
    switch (_panState) {
        case PanelState::Disabled:
            // Virtual, so a panel that was disabled refills its content through its override; a
            // frozen one comes back as it was.
            Show();
            break;
        case PanelState::Freezed:
            Object().SetActive(true);
            break;
        case PanelState::Active:
            return;
    }
    _panState = PanelState::Active;
}

void PanelBase::Hide() {
    // Set before the event, so a handler that hides all Active panels does not hide this one
    // again.
    _panState = PanelState::Disabled;
    const auto life = Object().LifeToken();
    HideEvent.Invoke(*this);
    if (!life.expired()) {  // a handler may have destroyed the panel
        Object().SetActive(false);
    }
}

void PanelBase::Close() {
    _panState = PanelState::Disabled;
    Object().SetActive(false);
}

}  // namespace game
