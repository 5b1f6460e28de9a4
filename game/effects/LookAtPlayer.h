#pragma once

#include "engine/scene/Component.h"

namespace game {

// Turns its object about the vertical axis to face the current camera each frame (pitch and roll
// stay 0), so a flat decoration reads from wherever the player looks. Nothing happens without a camera.
class LookAtPlayer : public engine::Component {
protected:
    void Update(float dt) override;
};

}  // namespace game
