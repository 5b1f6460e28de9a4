/*
 * Points a child arrow at a target by turning the object that carries this component. SetTarget
 * and Disable switch only the child on and off, so the component itself keeps running and the
 * heading stays current while the arrow is hidden.
 */
#include "game/effects/GuideArrow.h"

#include "engine/scene/Property.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace game {

void GuideArrow::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"arrowObject", _arrowObjectPath}});
}

void GuideArrow::Awake() {
    _arrowObject = Object().FindChild(_arrowObjectPath);
}

bool GuideArrow::IsShown() const {
    return _arrowObject && _arrowObject->ActiveSelf();
}

void GuideArrow::SetTarget(engine::Transform* target) {
    // SetTarget may be called before Awake has found the child, so it is looked up here as well.
    if (!_arrowObject) {
        _arrowObject = Object().FindChild(_arrowObjectPath);
    }
    _target = target;
    if (_arrowObject) {
        _arrowObject->SetActive(true);
    }
}

void GuideArrow::Disable() {
    if (!_arrowObject) {
        _arrowObject = Object().FindChild(_arrowObjectPath);
    }
    if (_arrowObject) {
        _arrowObject->SetActive(false);
    }
}

void GuideArrow::Update(float) {
    const engine::Transform* target = _target.Get();
    if (!target) {
        return;
    }
    const glm::vec3 to = target->Position() - GetTransform().Position();
    if (to.x * to.x + to.z * to.z < 1e-8f) {
        return;  // straight above or below: no heading to keep
    }
    // Measured from +z toward +x: a target straight along +x gives 90 degrees, one along +z gives
    // 0.
    const float yaw = std::atan2(to.x, to.z);
    GetTransform().SetRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
}

}  // namespace game
