#include "engine/physics/BoxCollider.h"

#include <cassert>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

void BoxCollider::SetSize(const glm::vec3& size) {
    assert(size.x >= 0 && size.y >= 0 && size.z >= 0);
    _size = size;
    GeometryChanged();
}

ColliderGeometry BoxCollider::Geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Box;
    g.halfExtents = _size * 0.5f;
    return g;
}

void BoxCollider::Configure(const nlohmann::json& p) {
    Collider::Configure(p);
    if (p.contains("size")) {
        const auto& s = p["size"];
        const glm::vec3 size{s.at(0).get<float>(), s.at(1).get<float>(), s.at(2).get<float>()};
        if (!(size.x >= 0 && size.y >= 0 && size.z >= 0)) {
            throw std::invalid_argument("BoxCollider size must not be negative");
        }
        _size = size;
    }
}

}  // namespace engine
