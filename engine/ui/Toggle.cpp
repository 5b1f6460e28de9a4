/*
 * Holds an on/off state and raises an event when SetIsOn or a player's click changes it; Configure
 * sets it silently.
 */
#include "engine/ui/Toggle.h"
#include "engine/scene/Property.h"

#include <nlohmann/json.hpp>

namespace engine {

void Toggle::Configure(const nlohmann::json& p) {
    Selectable::Configure(p);
    ReadProperties(p, {{"isOn", _isOn}});
}

void Toggle::SetIsOn(bool on) {
    if (_isOn == on) {
        return;
    }
    _isOn = on;
    onValueChanged.Invoke(on);
}

bool Toggle::Click() {
    if (!IsInteractable()) {
        return false;
    }
    // Click handlers run before the flip, not after it.
    NotifyPointerClick();
    SetIsOn(!_isOn);
    return true;
}

}  // namespace engine
