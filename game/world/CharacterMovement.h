#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {
class CharacterController;
}

namespace game {

// A keyboard walker for testing the character controller: W A S D walk along its own axes (twice as
// fast with left shift), space jumps, gravity pulls it down; in the air W still carries it forward.
// Template properties: "speed" (metres per second, also the jump's upward speed, 7), "gravity"
// (metres per second², also the fastest fall, 15).
class CharacterMovement : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    float speed = 7.0f;
    float gravity = 15.0f;
    glm::vec3 moveDirection{0.0f};  // metres per second, world axes

protected:
    void Awake() override;
    void Update(float dt) override;

private:
    glm::vec3 WalkDirection() const;  // of the held keys, unit length or zero

    engine::CharacterController* _controller = nullptr;  // on the same object, taken when first active
};

}  // namespace game
