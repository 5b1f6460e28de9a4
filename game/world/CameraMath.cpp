/*
 * Compares positions and rotations with a small tolerance and steps them towards a goal by a
 * bounded amount.
 */
#include "game/world/CameraMath.h"

#include <algorithm>
#include <cmath>

namespace game {

bool NearlyEqual(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(a - b) < 1e-5f;
}

bool NearlyEqual(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value; both must be
    // unit length.
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-6f;
}

glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxDistance) {
    const glm::vec3 delta = to - from;
    const float distance = glm::length(delta);
    if (distance <= maxDistance || distance == 0.0f) {
        return to;
    }
    return from + delta / distance * maxDistance;
}

float AngleDegrees(const glm::quat& a, const glm::quat& b) {
    // Rounding can push the dot product just above 1, where acos gives NaN. A dot product of
    // 0.7071 gives 2 * 45 = 90 degrees.
    const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float angle = AngleDegrees(from, to);
    if (angle <= maxDegrees || angle == 0.0f) {
        return to;
    }
    return glm::slerp(from, to, maxDegrees / angle);
}

}  // namespace game
