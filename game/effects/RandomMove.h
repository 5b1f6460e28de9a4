#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace game {

// A short-lived spark that drifts in the world's x-y plane at a speed and direction drawn once, then
// removes its object: the pieces of bursts such as the level-up effect.
// Template properties: "lifeTime" (seconds, 2), "baseMoveSpeed" (2), "speedRndRange" (1),
// "baseMoveDirection" ([0, 0]), "directionRndRange" ([0, 0]); the drawn speed is base ± range and
// each direction axis base ± its range, uniformly.
class RandomMove : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    float MoveSpeed() const { return _moveSpeed; }
    glm::vec2 MoveDirection() const { return _moveDirection; }

protected:
    void Awake() override;
    void Update(float dt) override;

private:
    float _lifeTime = 2.0f;
    float _baseMoveSpeed = 2.0f;
    float _speedRndRange = 1.0f;
    glm::vec2 _baseMoveDirection{0.0f};
    glm::vec2 _directionRndRange{0.0f};
    float _moveSpeed = 0;
    glm::vec2 _moveDirection{0.0f};
    float _timer = 0;  // seconds of life left
};

}  // namespace game
