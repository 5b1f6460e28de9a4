#include "game/effects/Rotator.h"

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {
// About the object's own axes, as a turn by Euler angles in its local frame.
void RotateBy(engine::Transform& transform, const glm::vec3& degrees) {
    transform.SetLocalRotation(transform.LocalRotation() *
                               engine::EulerDegrees(degrees.x, degrees.y, degrees.z));
}
}  // namespace

void Rotator::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"rotVector", rotVector, engine::ReadVec3}});
}

void Rotator::Update(float dt) {
    RotateBy(GetTransform(), rotVector * dt);
}

void PortalFX_AxisRotateByTime::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"RotateAxis", RotateAxis, engine::ReadVec3}});
}

void PortalFX_AxisRotateByTime::Update(float dt) {
    RotateBy(GetTransform(), RotateAxis * dt);
}

}  // namespace game
