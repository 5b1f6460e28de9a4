#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace game {

// Turns its object about its own axes at a steady rate: spinning decorations and pickups.
// Template property: "rotVector" (degrees per second about x, y and z).
class Rotator : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    glm::vec3 rotVector{0.0f};

protected:
    void Update(float dt) override;
};

// The portal effects' own turner, the same motion with its own default rate.
// Template property: "RotateAxis" (degrees per second, (1, 5, 10)).
class PortalFX_AxisRotateByTime : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    glm::vec3 RotateAxis{1.0f, 5.0f, 10.0f};

protected:
    void Update(float dt) override;
};

}  // namespace game
