#pragma once

#include "engine/scene/Component.h"

namespace engine {

// A widget the player operates: a button, a toggle, a slider, a text input. It reacts only while
// interactable, enabled and in an active hierarchy; otherwise the player's input is swallowed.
class Selectable : public Component {
public:
    bool interactable = true;

    void Configure(const nlohmann::json& properties) override;

    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }

protected:
    void NotifyPointerClick();  // every IPointerClickHandler of the object, in component order
};

}  // namespace engine
