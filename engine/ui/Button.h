#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiAction.h"

namespace engine {

class Button : public Selectable {
public:
    UiAction<> onClick;

    // A press by the player, a bot or a test: runs the click listeners when the button is
    // interactable. True when it did. A listener may destroy the button.
    bool Click();
};

}  // namespace engine
