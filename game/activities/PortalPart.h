#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace game {

// One drifting part of a portal's ring: it circles its authored spot on a wobbling orbit whose radius
// is its own range times the multiplier the portal writes.
//
// Template properties: "range" (metres at multiplier 1), "speed" (turns per second).
class PortalPart : public engine::Component {
public:
    float rangeMultiplier = 1.0f;

    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void Update(float dt) override;

private:
    glm::vec3 _origin{0.0f};  // authored local position
    float _range = 0.3f;
    float _speed = 0.5f;
    float _phase = 0.0f;  // radians, drawn once so the parts do not move in step
};

}  // namespace game
