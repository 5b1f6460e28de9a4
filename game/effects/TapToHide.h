#pragma once

#include "engine/scene/Component.h"

namespace game {

// A press on its object (which carries a button, so the pointer can land on it) hides the object.
class TapToHide : public engine::Component {
protected:
    void Awake() override;
};

}  // namespace game
