#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiAction.h"

namespace engine {

// An on/off switch. onValueChanged fires with the new state whenever it changes.
class Toggle : public Selectable {
public:
    UiAction<bool> onValueChanged;

    void Configure(const nlohmann::json& properties) override;

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { _isOn = on; }
    bool Click();  // a press by the player: flips the state when interactable; true when it did

private:
    bool _isOn = false;
};

}  // namespace engine
