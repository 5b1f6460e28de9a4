/*
 * Moves the character controller from a velocity kept between updates. Each update applies
 * gravity, moves, and then reads the keys; on the ground they set the velocity that the next
 * update uses. In the air that velocity carries on, changed only by gravity.
 */
#include "game/world/CharacterMovement.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/input/InputState.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Property.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {
float Held(const engine::InputState& input, const char* button) {
    return input.GetButton(button) ? 1.0f : 0.0f;
}
}  // namespace

void CharacterMovement::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"speed", speed}, {"gravity", gravity}});
}

void CharacterMovement::Awake() {
    _controller = Object().GetComponent<engine::CharacterController>();
    if (!_controller) {
        App().GetLog().Error("CharacterMovement on " + Object().Name() + " has no CharacterController.");
    }
}

glm::vec3 CharacterMovement::WalkDirection() const {
    const engine::InputState& input = engine::InputState::Of(App());
    const engine::Transform& transform = GetTransform();
    const glm::vec3 walk = transform.Forward() * (Held(input, "Key W") - Held(input, "Key S")) +
                           transform.Right() * (Held(input, "Key D") - Held(input, "Key A"));
    // Opposite keys cancel out, and normalising the zero vector would give NaN. W with D has
    // length 1.41 and is cut to 1, so diagonals are no faster.
    return glm::length(walk) > 1e-4f ? glm::normalize(walk) : glm::vec3(0.0f);
}

void CharacterMovement::Update(float dt) {
    if (!_controller) {
        return;
    }
    // The limit is tested before the step, so the fall can pass it by one step: with gravity 15
    // and dt 0.02, -14.9 becomes -15.2 and then stays.
    if (moveDirection.y > -gravity) {
        moveDirection.y -= gravity * dt;
    }
    _controller->Move(moveDirection * dt);
    const engine::InputState& input = engine::InputState::Of(App());
    const float pace = speed * (input.GetButton("Left Shift") ? 2.0f : 1.0f);
    if (_controller->IsGrounded()) {
        if (input.GetButton("Jump")) {
            // Only the vertical part changes, so the walking speed from before the jump carries
            // through the air.
            moveDirection.y = speed;
        } else {
            moveDirection = WalkDirection() * pace;
        }
    } else if (input.GetButton("Key W")) {
        // A second move in the same update, on top of the velocity carried from the ground.
        _controller->Move(GetTransform().Forward() * (pace * dt));
    }
}

}  // namespace game
