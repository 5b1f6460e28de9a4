#include "game/effects/Rotator.h"

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/scene/Transform.h"
#include "engine/ui/UiProperties.h"

namespace game {

namespace {
// About the object's own axes, as a turn by Euler angles in its local frame.
void RotateBy(engine::Transform& transform, const glm::vec3& degrees) {
    transform.SetLocalRotation(transform.LocalRotation() *
                               engine::EulerDegrees(degrees.x, degrees.y, degrees.z));
}
}  // namespace

void Rotator::Configure(const nlohmann::json& p) {
    if (p.contains("rotVector")) {
        rotVector = engine::ReadVec3(p["rotVector"]);
    }
}

void Rotator::Update(float dt) {
    RotateBy(GetTransform(), rotVector * dt);
}

void PortalFX_AxisRotateByTime::Configure(const nlohmann::json& p) {
    if (p.contains("RotateAxis")) {
        RotateAxis = engine::ReadVec3(p["RotateAxis"]);
    }
}

void PortalFX_AxisRotateByTime::Update(float dt) {
    RotateBy(GetTransform(), RotateAxis * dt);
}

}  // namespace game
