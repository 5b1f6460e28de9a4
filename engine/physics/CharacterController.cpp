#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Property.h"
#include "engine/scene/Transform.h"

namespace engine {

// The level's surfaces meet the walk and the fall separately, so that a floor under a walker is
// touched (and a wall before a faller) whatever the mix of the two.
unsigned CharacterController::Move(const glm::vec3& motion) {
    PhysicsWorld& world = PhysicsWorld::Of(App());
    LayerMask meets = 0;
    for (int layer = 0; layer < LayerCount; ++layer) {
        meets |= world.LayersCollide(Object().Layer(), layer) ? LayerBit(layer) : 0;
    }
    glm::vec3 centre = GetTransform().Position() + Center();
    unsigned flags = Slide(world, meets, centre, {motion.x, 0, motion.z});
    flags |= Slide(world, meets, centre, {0, motion.y, 0});
    centre += world.CapsuleDepenetration(centre, radius, height, meets, &Object());
    GetTransform().SetPosition(centre - Center());
    _lastFlags = flags;
    return flags;
}

unsigned CharacterController::Slide(PhysicsWorld& world, LayerMask meets, glm::vec3& centre,
                                    glm::vec3 remaining) const {
    const float walkable = std::cos(glm::radians(slopeLimit));
    unsigned flags = None;
    for (int slide = 0; slide < MaxSlides; ++slide) {
        const float length = glm::length(remaining);
        if (length < 1e-6f) {
            break;
        }
        const glm::vec3 direction = remaining / length;
        // The sweep reaches a skin further, so a surface within the skin counts as touched.
        const auto hit =
            world.CapsuleCast(centre, radius, height, direction * (length + skinWidth), meets, &Object());
        if (!hit) {
            centre += remaining;
            break;
        }
        // Stop a skin away from the surface, measured along its normal.
        const float facing = std::max(-glm::dot(direction, hit->normal), MinFacing);
        const float travel = std::clamp(hit->distance - skinWidth / facing, 0.0f, length);
        centre += direction * travel;
        flags |= hit->normal.y >= walkable ? Below : hit->normal.y <= -walkable ? Above : Sides;
        const glm::vec3 left = remaining - direction * travel;
        remaining = left - hit->normal * glm::dot(left, hit->normal);
    }
    return flags;
}

ColliderGeometry CharacterController::Geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Capsule;
    g.radius = radius;
    g.height = height;
    g.axis = 1;
    return g;
}

void CharacterController::Configure(const nlohmann::json& p) {
    ReadProperties(p, {{"radius", radius, NonNegative},
                       {"height", height, NonNegative},
                       {"slopeLimit", slopeLimit},
                       {"skinWidth", skinWidth, NonNegative}});
    Collider::Configure(p);
}

}  // namespace engine
