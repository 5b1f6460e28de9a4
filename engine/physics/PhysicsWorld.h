#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/app/FrameSystem.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Application;
class Collider;
class GameObject;
class Rigidbody;

// The rigid-body simulation of one application. It advances by exactly one step per fixed step of the
// frame loop (after the components' FixedUpdate), then writes the dynamic bodies back to their
// transforms and delivers trigger enter/exit and collision enter to every component of both objects,
// enabled or not. Static geometry meets nothing static; a trigger needs a body on one side.
// Queries see transforms as they were at the start of the current frame phase (frame or fixed step);
// SyncTransforms makes them see code moves made since.
class PhysicsWorld final : public IFrameSystem {
public:
    explicit PhysicsWorld(Application& app);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld() override;

    // The application's world, created and added to the frame loop on first use.
    static PhysicsWorld& Of(Application& app);

    glm::vec3 Gravity() const;  // m/s², (0, -9.81, 0) unless set
    void SetGravity(const glm::vec3& gravity);

    // Which layers' colliders meet (touch, trigger); all pairs do unless switched off. Layers 0..31.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;

    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest collider on the layers of the mask hit by the ray; the direction need not be unit
    // length. A ray that starts inside a collider does not hit that collider. Colliders of `ignore`
    // are left out before any test, which spares the cost of a ray that starts inside them.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = Infinity, LayerMask layerMask = AllLayers,
                                      TriggerInteraction triggers = TriggerInteraction::Collide,
                                      const GameObject* ignore = nullptr);
    // Every collider hit, nearest first.
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = Infinity, LayerMask layerMask = AllLayers,
                                       TriggerInteraction triggers = TriggerInteraction::Collide);
    // The colliders overlapping the sphere, in the order they were enabled.
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                         LayerMask layerMask = AllLayers,
                                         TriggerInteraction triggers = TriggerInteraction::Collide);

    // The first solid collider met by an upright capsule (radius, height end to end, caps included)
    // whose centre moves from `from` by `motion`. Colliders of `ignore` are left out, and so are
    // surfaces the motion leaves or slides along; triggers never stop it.
    std::optional<RaycastHit> CapsuleCast(const glm::vec3& from, float radius, float height,
                                          const glm::vec3& motion, LayerMask layerMask = AllLayers,
                                          const GameObject* ignore = nullptr);
    // How far the upright capsule at `centre` must move to stand clear of the solid colliders it
    // overlaps (zero when it overlaps none), leaving out the colliders of `ignore`.
    glm::vec3 CapsuleDepenetration(const glm::vec3& centre, float radius, float height,
                                   LayerMask layerMask = AllLayers, const GameObject* ignore = nullptr);

    void SyncTransforms();

    void FixedStep(Application& app, float dt) override;

    struct Impl;  // the Bullet side; complete only inside PhysicsWorld.cpp

private:
    friend class Collider;
    friend class Rigidbody;

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void BodyChanged(Rigidbody& body);

    // Live state of a body in the simulation; nothing when it has not been built yet.
    std::optional<glm::vec3> BodyVelocity(const Rigidbody& body, bool angular) const;
    bool SetBodyVelocity(const Rigidbody& body, const glm::vec3& velocity, bool angular);
    void AddBodyForce(const Rigidbody& body, const glm::vec3& force, ForceMode mode);
    std::optional<std::pair<glm::vec3, glm::quat>> BodyPose(const Rigidbody& body) const;
    void MoveBody(const Rigidbody& body, std::optional<glm::vec3> position,
                  std::optional<glm::quat> rotation);

    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
