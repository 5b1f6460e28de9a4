#pragma once

#include <glm/glm.hpp>

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;

// The solid the physics sees for a collider, in the collider object's local units (before its scale).
struct ColliderGeometry {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    glm::vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;          // sphere and capsule
    float height = 2.0f;          // capsule, end to end including both caps
    int axis = 1;                 // capsule: 0 x, 1 y, 2 z
};

// Base of the collider shapes. A collider belongs to the Rigidbody of its own object when there is
// an enabled one; otherwise it is static level geometry that follows its transform when code moves it.
// A trigger is a volume that reports objects entering and leaving and stops nothing. Disabling the
// component (or its object) takes it out of the world, and any trigger overlaps it had end at once.
class Collider : public Component {
public:
    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool isTrigger);
    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& center);

    // The enabled Rigidbody of this collider's object, or none.
    Rigidbody* AttachedRigidbody() const;

    virtual ColliderGeometry Geometry() const = 0;

    // "isTrigger", "center": [x, y, z]; the shapes add their own sizes.
    void Configure(const nlohmann::json& properties) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void GeometryChanged();  // a shape calls this when a size changes

private:
    PhysicsWorld* _world = nullptr;  // set while the collider is in the world
    bool _isTrigger = false;
    glm::vec3 _center{0.0f};
};

}  // namespace engine
