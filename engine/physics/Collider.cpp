/*
 * Keeps the physics world informed about a collider. OnEnable registers it and sets _world,
 * OnDisable clears that and unregisters it; in between, GeometryChanged passes on each change.
 * Outside that span a change is only stored, since the world reads the settings when it builds the
 * collider.
 */
#include "engine/physics/Collider.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Property.h"

namespace engine {

void Collider::SetTrigger(bool isTrigger) {
    if (_isTrigger != isTrigger) {
        _isTrigger = isTrigger;
        GeometryChanged();
    }
}

void Collider::SetCenter(const glm::vec3& center) {
    _center = center;
    GeometryChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
    Rigidbody* body = Object().GetComponent<Rigidbody>();
    return body && body->IsActiveAndEnabled() ? body : nullptr;
}

void Collider::Configure(const nlohmann::json& p) {
    ReadProperties(p, {{"isTrigger", _isTrigger}, {"center", _center, ReadVec3}});
    GeometryChanged();
}

void Collider::OnEnable() {
    _world = &PhysicsWorld::Of(App());
    _world->AddCollider(*this);
}

void Collider::OnDisable() {
    if (_world) {
        // Cleared before the call, as removal can run trigger exit callbacks.
        std::exchange(_world, nullptr)->RemoveCollider(*this);
    }
}

void Collider::GeometryChanged() {
    if (_world) {
        _world->ColliderChanged(*this);
    }
}

GameObject& Collision::Object() const {
    return collider->Object();
}

}  // namespace engine
