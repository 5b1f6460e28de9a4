#include "engine/physics/SphereCollider.h"

#include <cassert>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

void SphereCollider::SetRadius(float radius) {
    assert(radius >= 0);
    _radius = radius;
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
    const float radius = p.value("radius", _radius);
    if (!(radius >= 0)) {
        throw std::invalid_argument("SphereCollider radius must not be negative");
    }
    _radius = radius;
}

}  // namespace engine
