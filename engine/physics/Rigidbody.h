#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;

// A body simulated by the physics world; it moves the enabled colliders of its own object (not those
// of its children). Dynamic bodies are moved by the simulation and their transform is written after
// each physics step; kinematic bodies move only where code puts them and get no gravity. Moving the
// transform from code teleports the body at the next step or query.
class Rigidbody : public Component {
public:
    enum Constraint : unsigned {
        FreezePositionX = 1u << 0,
        FreezePositionY = 1u << 1,
        FreezePositionZ = 1u << 2,
        FreezeRotationX = 1u << 3,
        FreezeRotationY = 1u << 4,
        FreezeRotationZ = 1u << 5,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };

    float Mass() const { return _mass; }
    void SetMass(float kilograms);  // above 0
    bool IsKinematic() const { return _isKinematic; }
    void SetKinematic(bool isKinematic);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    float Drag() const { return _drag; }
    void SetDrag(float perSecond);  // velocity decays as e^(-drag * t); at least 0
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float perSecond);
    unsigned Constraints() const { return _constraints; }
    void SetConstraints(unsigned constraints);  // Constraint bits

    // m/s and rad/s in world space. A kinematic body's velocity is what its moves imply; setting it does
    // nothing until the body turns dynamic.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& velocity);
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

    // The body's pose in the simulation; equal to the transform's after each step.
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    // Physics moves, applied at the next physics step: a kinematic body sweeps there and pushes dynamic
    // bodies on its way; a dynamic body is placed there and keeps its velocity.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    // "mass", "isKinematic", "useGravity", "drag", "angularDrag", "freezeRotation" (bool),
    // "constraints": ["FreezePositionX", ..., "FreezeRotation", "FreezeAll"]
    void Configure(const nlohmann::json& properties) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Changed();

    PhysicsWorld* _world = nullptr;  // set while the body is in the world
    float _mass = 1.0f;
    bool _isKinematic = false;
    bool _useGravity = true;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    unsigned _constraints = 0;
    glm::vec3 _velocity{0.0f};  // kept while the body is out of the world
    glm::vec3 _angularVelocity{0.0f};
};

}  // namespace engine
