#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// Layers are the GameObject's layer, 0..31; a mask has bit n set for layer n.
using LayerMask = std::uint32_t;
constexpr int LayerCount = 32;
constexpr LayerMask AllLayers = ~LayerMask{0};
constexpr LayerMask LayerBit(int layer) {
    return layer >= 0 && layer < LayerCount ? LayerMask{1} << layer : LayerMask{0};
}

enum class ForceMode {
    Force,          // newtons, over the next physics step
    Acceleration,   // m/s², over the next physics step, whatever the mass
    Impulse,        // newton-seconds, at once
    VelocityChange  // m/s, at once, whatever the mass
};

// Whether a query reports trigger volumes.
enum class TriggerInteraction { Ignore, Collide };

struct RaycastHit {
    glm::vec3 point{0.0f};   // world space
    glm::vec3 normal{0.0f};  // of the surface hit, unit length
    float distance = 0;      // from the ray's origin, metres
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body that collider moves with, if any
};

struct ContactPoint {
    glm::vec3 point{0.0f};   // world space, midway between the two surfaces
    glm::vec3 normal{0.0f};  // pointing from the other object towards this one
    float separation = 0;    // negative while the two overlap
};

// What OnCollisionEnter receives: the other side of the contact, seen from this object.
struct Collision {
    Collider* collider = nullptr;      // the other object's collider
    Rigidbody* rigidbody = nullptr;    // the other object's body, if it has one
    glm::vec3 relativeVelocity{0.0f};  // this object's velocity minus the other's
    std::vector<ContactPoint> contacts;

    GameObject& Object() const;  // the other object
};

}  // namespace engine
