#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace engine {

class PhysicsWorld;

// An upright capsule that code walks through the level: Move sweeps it through the physics world,
// stops it short of what it meets and slides the rest of the motion along the surface. Nothing pushes
// it; to other bodies it is a solid that follows its transform, and it passes through triggers.
// Template properties: "radius" (0.5), "height" (2, end to end), "center", "slopeLimit" (degrees, 45:
// steeper surfaces count as walls), "skinWidth" (metres kept between it and what it touches, 0.08).
// It meets the layers the physics world lets its object's layer meet. Set the sizes before the
// object is enabled: the solid others bump into is built then.
class CharacterController : public Collider {
public:
    enum CollisionFlags : unsigned { None = 0, Sides = 1, Above = 2, Below = 4 };

    float radius = 0.5f;
    float height = 2.0f;
    float slopeLimit = 45.0f;
    float skinWidth = 0.08f;

    // Moves by `motion` (metres, world axes) as far as the level lets it; returns where it touched
    // (CollisionFlags). Call from a frame's update; the move shows in the transform at once.
    unsigned Move(const glm::vec3& motion);
    // It stood on a walkable surface at the end of the last Move.
    bool IsGrounded() const { return (_lastFlags & Below) != 0; }

    ColliderGeometry Geometry() const override;
    void Configure(const nlohmann::json& properties) override;

private:
    static constexpr int MaxSlides = 4;       // surfaces one Move may slide along
    static constexpr float MinFacing = 0.2f;  // a grazing surface keeps the skin at most five skins back

    // Moves centre by remaining, stopping at surfaces of the layers it meets and sliding along them;
    // returns what it touched.
    unsigned Slide(PhysicsWorld& world, LayerMask meets, glm::vec3& centre, glm::vec3 remaining) const;

    unsigned _lastFlags = None;
};

}  // namespace engine
