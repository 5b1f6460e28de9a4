/*
 * Describes a capsule by radius, full height and axis index, set from code or from JSON. The
 * setters check their ranges with assert, while a bad direction in JSON throws.
 */
#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/Property.h"

#include <cassert>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

namespace {
int ReadDirection(const nlohmann::json& value) {
    if (value.is_string()) {
        const auto& name = value.get_ref<const std::string&>();
        if (name == "x" || name == "y" || name == "z") {
            // The letters are consecutive, so "x", "y" and "z" become 0, 1 and 2.
            return name[0] - 'x';
        }
    } else if (value.is_number_integer() && value.get<int>() >= 0 && value.get<int>() <= 2) {
        return value.get<int>();
    }
    // Also reached by a string other than the three letters, since the inner test falls through to
    // here.
    throw std::invalid_argument("CapsuleCollider direction must be 0, 1, 2 or \"x\", \"y\", \"z\"");
}
}  // namespace

void CapsuleCollider::SetRadius(float radius) {
    assert(radius >= 0);
    _radius = radius;
    GeometryChanged();
}

void CapsuleCollider::SetHeight(float height) {
    assert(height >= 0);
    _height = height;
    GeometryChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    assert(axis >= 0 && axis <= 2);
    _direction = axis;
    GeometryChanged();
}

ColliderGeometry CapsuleCollider::Geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Capsule;
    g.radius = _radius;
    // Passed on as set, even when it is below twice the radius; nothing here adjusts one to the
    // other.
    g.height = _height;
    g.axis = _direction;
    return g;
}

void CapsuleCollider::Configure(const nlohmann::json& p) {
    Collider::Configure(p);
    ReadProperties(p, {{"radius", _radius, NonNegative},
                       {"height", _height, NonNegative},
                       {"direction", _direction, ReadDirection}});
}

}  // namespace engine
