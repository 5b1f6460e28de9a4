/*
 * Turns and flies its object from the input axes. X and Y add up over the updates and are the
 * source of the rotation, so setting them from outside redirects the view.
 */
#include "game/world/CameraMove.h"

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/input/InputState.h"
#include "engine/scene/Property.h"
#include "engine/scene/Transform.h"

namespace game {

void cameraMove::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"rSpeed", rSpeed}, {"mSpeed", mSpeed}});
}

void cameraMove::Update(float dt) {
    const engine::InputState& input = engine::InputState::Of(App());
    X += input.GetAxis("Mouse X") * rSpeed;
    Y += input.GetAxis("Mouse Y") * rSpeed;
    engine::Transform& transform = GetTransform();
    // Writing yaw alone first drops last update's pitch; the pitch is then multiplied on the
    // right, so it tilts about the already turned sideways axis.
    transform.SetRotation(glm::angleAxis(glm::radians(X), glm::vec3(0, 1, 0)));
    transform.SetLocalRotation(transform.LocalRotation() *
                               glm::angleAxis(glm::radians(Y), glm::vec3(-1, 0, 0)));
    transform.SetPosition(transform.Position() +
                          transform.Forward() * (mSpeed * input.GetAxis("Vertical") * dt) +
                          transform.Right() * (mSpeed * input.GetAxis("Horizontal") * dt));
}

}  // namespace game
