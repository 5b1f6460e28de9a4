#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/PointerClickHandler.h"

namespace game {

// Makes the control on its object click audibly, when there is a sound manager.
class ButtonClickSound : public engine::Component, public engine::IPointerClickHandler {
public:
    void OnPointerClick() override;
};

}  // namespace game
