/*
 * Describes a box by its full size, set from code or from JSON, and hands it on as half extents.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Property.h"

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
    // Half extents reach from the centre to each face: size (2, 4, 6) gives (1, 2, 3).
    g.halfExtents = _size * 0.5f;
    return g;
}

void BoxCollider::Configure(const nlohmann::json& p) {
    Collider::Configure(p);
    ReadProperties(p, {{"size", _size, [](const nlohmann::json& v) {
                            const glm::vec3 size = ReadVec3(v);
                            // Written as a negated test so that NaN, which fails every comparison,
                            // is refused as well.
                            if (!(size.x >= 0 && size.y >= 0 && size.z >= 0)) {
                                throw std::invalid_argument("must not be negative");
                            }
                            return size;
                        }}});
}

}  // namespace engine
