/*
 * Keeps a body's settings and passes its motion to the physics world while the component is
 * enabled. OnEnable sets _world and OnDisable clears it, and the other methods branch on that
 * pointer. Setters store their value first and then call Changed, which tells the world to pick it
 * up. Velocities and pose are asked of the live body first, falling back to the stored fields or
 * the transform when there is none.
 */
#include "engine/physics/Rigidbody.h"

#include <array>
#include <cassert>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Property.h"

namespace engine {

namespace {
struct NamedConstraint {
    const char* name;
    unsigned bits;
};
// The size must equal the number of entries: a spare slot would hold a null name, which the
// comparison in ReadConstraint cannot take.
constexpr std::array<NamedConstraint, 9> ConstraintNames{{
    {"FreezePositionX", Rigidbody::FreezePositionX},
    {"FreezePositionY", Rigidbody::FreezePositionY},
    {"FreezePositionZ", Rigidbody::FreezePositionZ},
    {"FreezeRotationX", Rigidbody::FreezeRotationX},
    {"FreezeRotationY", Rigidbody::FreezeRotationY},
    {"FreezeRotationZ", Rigidbody::FreezeRotationZ},
    {"FreezePosition", Rigidbody::FreezePosition},
    {"FreezeRotation", Rigidbody::FreezeRotation},
    {"FreezeAll", Rigidbody::FreezeAll},
}};

// Matching is exact and case-sensitive; an unknown name throws rather than being skipped.
unsigned ReadConstraint(const std::string& name) {
    for (const auto& c : ConstraintNames) {
        if (name == c.name) {
            return c.bits;
        }
    }
    throw std::invalid_argument("unknown Rigidbody constraint " + name);
}
}  // namespace

void Rigidbody::SetMass(float kilograms) {
    assert(kilograms > 0);
    _mass = kilograms;
    Changed();
}

void Rigidbody::SetKinematic(bool isKinematic) {
    // Setting the value it already has must not reach the lines below, or a moving body would lose
    // its stored velocities.
    if (_isKinematic != isKinematic) {
        _isKinematic = isKinematic;
        // A body that was held by code starts from rest when the simulation takes it back.
        _velocity = glm::vec3(0.0f);
        _angularVelocity = glm::vec3(0.0f);
        Changed();
    }
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (_useGravity != useGravity) {
        _useGravity = useGravity;
        Changed();
    }
}

void Rigidbody::SetDrag(float perSecond) {
    assert(perSecond >= 0);
    _drag = perSecond;
    Changed();
}

void Rigidbody::SetAngularDrag(float perSecond) {
    assert(perSecond >= 0);
    _angularDrag = perSecond;
    Changed();
}

void Rigidbody::SetConstraints(unsigned constraints) {
    // Replaces the whole set, dropping bits outside FreezeAll, whereas Configure only adds bits.
    _constraints = constraints & FreezeAll;
    Changed();
}

glm::vec3 Rigidbody::Velocity() const {
    // Empty in two cases: the component is disabled, or the world has not built the body yet.
    const auto live = _world ? _world->BodyVelocity(*this, false) : std::nullopt;
    return live ? *live : _velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    // The field is written only if the world did not take the value, so _velocity can be older
    // than the live velocity; read it through Velocity().
    if (!_world || !_world->SetBodyVelocity(*this, velocity, false)) {
        _velocity = velocity;
    }
}

glm::vec3 Rigidbody::AngularVelocity() const {
    const auto live = _world ? _world->BodyVelocity(*this, true) : std::nullopt;
    return live ? *live : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
    if (!_world || !_world->SetBodyVelocity(*this, velocity, true)) {
        _angularVelocity = velocity;
    }
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    // Without a world the force is dropped, not kept for a later OnEnable.
    if (_world) {
        _world->AddBodyForce(*this, force, mode);
    }
}

glm::vec3 Rigidbody::Position() const {
    const auto pose = _world ? _world->BodyPose(*this) : std::nullopt;
    return pose ? pose->first : GetTransform().Position();
}

glm::quat Rigidbody::Rotation() const {
    const auto pose = _world ? _world->BodyPose(*this) : std::nullopt;
    return pose ? pose->second : GetTransform().Rotation();
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    if (_world) {
        _world->MoveBody(*this, position, std::nullopt);
    } else {
        GetTransform().SetPosition(position);
    }
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
    if (_world) {
        _world->MoveBody(*this, std::nullopt, rotation);
    } else {
        GetTransform().SetRotation(rotation);
    }
}

void Rigidbody::Configure(const nlohmann::json& p) {
    ReadProperties(p, {{"mass", _mass, Positive},
                       {"drag", _drag, NonNegative},
                       {"angularDrag", _angularDrag, NonNegative},
                       {"isKinematic", _isKinematic},
                       {"useGravity", _useGravity},
                       Property::Applied("freezeRotation",
                                         [this](const nlohmann::json& v) {
                                             // False leaves the bits as they are; it does not
                                             // clear them.
                                             if (v.get<bool>()) {
                                                 _constraints |= FreezeRotation;
                                             }
                                         }),
                       {"constraints", _constraints, [this](const nlohmann::json& v) {
                            // Starts from the bits already set, so with FreezeRotation set, the
                            // list ["FreezePositionY"] yields FreezeRotation | FreezePositionY.
                            unsigned constraints = _constraints;
                            for (const auto& name : v) {
                                constraints |= ReadConstraint(name.get<std::string>());
                            }
                            return constraints;
                        }}});
    // The fields were written directly, bypassing the setters, so the world is told once here for
    // all of them.
    Changed();
}

void Rigidbody::OnEnable() {
    _world = &PhysicsWorld::Of(App());
    _world->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (_world) {
        // _world is cleared before RemoveBody runs, so a velocity set on this body during removal
        // lands in the stored field. A second OnDisable does nothing.
        std::exchange(_world, nullptr)->RemoveBody(*this);
    }
}

void Rigidbody::Changed() {
    if (_world) {
        _world->BodyChanged(*this);
    }
}

}  // namespace engine
