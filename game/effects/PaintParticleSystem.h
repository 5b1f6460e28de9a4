#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace game {

// Gives an effect one colour. Our effects are groups of small solids, so their "particles" are the
// mesh renderers on the object and below it; painting keeps each piece's own opacity.
class PaintParticleSystem : public engine::Component {
public:
    void Paint(const glm::vec4& color);
};

}  // namespace game
