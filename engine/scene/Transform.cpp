/*
 * Composes world poses from local ones and turns world values back into local ones. Staleness
 * travels down the children in MarkWorldStale, while rebuilding travels up through the parent's
 * WorldPose, so a parent is always fresh before its child is composed. World setters convert
 * through the parent and store local values only; the cached pose is never written directly by
 * them. Parent and child links are plain pointers kept in step by SetParent.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"

namespace engine {

glm::quat EulerDegrees(float x, float y, float z) {
    // Applied as z, then x, then y: yaw outermost, the usual order for characters and cameras.
    return glm::angleAxis(glm::radians(y), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(x), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(z), glm::vec3(0, 0, 1));
}

// With worldPositionStays only position and rotation are restored. The local scale is left as it
// is, so the world size can change under a scaled parent.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) {
        return;
    }
    // Both are read before the links change, since afterwards they would be computed against the
    // new parent.
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    if (_parent) {
        _parent->DetachChild(this);
    }
    _parent = parent;
    if (_parent) {
        _parent->_children.push_back(this);
    }
    MarkWorldStale();
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
    }
    _owner.OnParentChanged();
}

void Transform::SetAsLastSibling() {
    if (_parent) {
        auto& siblings = _parent->_children;
        std::erase(siblings, this);
        siblings.push_back(this);
    }
}

void Transform::DetachChild(Transform* child) {
    std::erase(_children, child);
}

void Transform::MarkWorldStale() {
    if (_world.stale) {
        return;  // its subtree was marked with it
    }
    _world.stale = true;
    for (Transform* child : _children) {
        child->MarkWorldStale();
    }
}

// Local points are scaled first, then rotated, then moved. The rotation is composed apart from the
// matrix, so scale never has to be factored out of it.
void Transform::RebuildWorldPose() const {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                            glm::scale(glm::mat4(1.0f), _localScale);
    if (_parent) {
        const CachedPose& parent = _parent->WorldPose();
        _world.localToWorld = parent.localToWorld * local;
        _world.rotation = parent.rotation * _localRotation;
    } else {
        _world.localToWorld = local;
        _world.rotation = _localRotation;
    }
    _world.stale = false;
    // The inverse is only flagged here; InverseTransformPoint computes it on first use, so poses
    // that are never inverted don't pay for it.
    _world.inverseStale = true;
}

void Transform::SetPosition(const glm::vec3& worldPosition) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(worldPosition) : worldPosition);
}

void Transform::SetRotation(const glm::quat& worldRotation) {
    const glm::quat r = glm::normalize(worldRotation);
    // Solves parent * local = world for local, normalizing so that rounding doesn't build up over
    // repeated calls.
    _localRotation = _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * r) : r;
    MarkWorldStale();
}

glm::vec3 Transform::EulerAngles() const {
    const glm::quat q = Rotation();
    // Inverse of EulerDegrees (y * x * z).
    const glm::mat3 m = glm::mat3_cast(q);
    // Column 2 of y * x * z has -sin(x) as its second element. The clamp keeps rounding just
    // beyond 1 from making asin return NaN.
    const float x = std::asin(std::clamp(-m[2][1], -1.0f, 1.0f));
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(m[2][1]) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking almost straight up or down, y and z turn about the same axis. z stays 0 and y
        // takes the combined turn: at x = 90, y = 50 with z = 20 reads back as y = 30.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    // Angles come out in 0 to 360, so an x of -30 is reported as 330.
    auto wrap = [](float degrees) { return degrees < 0 ? degrees + 360.0f : degrees; };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(EulerDegrees(degrees.x, degrees.y, degrees.z));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    const CachedPose& pose = WorldPose();
    if (pose.inverseStale) {
        _world.worldToLocal = glm::inverse(pose.localToWorld);
        _world.inverseStale = false;
    }
    return glm::vec3(pose.worldToLocal * glm::vec4(world, 1.0f));
}

// Only direct children are matched against the first name. If the rest of the path fails under one
// child, later siblings of the same name are still tried.
Transform* Transform::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* child : _children) {
        if (child->_owner.Name() == head) {
            if (slash == std::string_view::npos) {
                return child;
            }
            if (Transform* found = child->Find(path.substr(slash + 1))) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace engine
