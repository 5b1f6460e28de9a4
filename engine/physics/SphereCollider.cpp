/*
 * Keeps one radius, set from code or read from JSON, and copies it into a fresh sphere description
 * on each Geometry() call.
 */
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Property.h"

#include <cassert>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

void SphereCollider::SetRadius(float radius) {
    assert(radius >= 0);
    _radius = radius;
    // Comes after the store, so that whatever reacts reads the new radius.
    GeometryChanged();
}

ColliderGeometry SphereCollider::Geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Sphere;
    g.radius = _radius;
    return g;
}

void SphereCollider::Configure(const nlohmann::json& p) {
    Collider::Configure(p);
    ReadProperties(p, {{"radius", _radius, NonNegative}});
}

}  // namespace engine
