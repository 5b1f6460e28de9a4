#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

// Equality that allows the tiny differences left by repeated small moves.
bool NearlyEqual(const glm::vec3& a, const glm::vec3& b);
bool NearlyEqual(const glm::quat& a, const glm::quat& b);

// From towards to by at most maxDistance metres; to itself once within reach.
glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxDistance);
// From towards to by at most maxDegrees; to itself once within reach.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
// Degrees between two rotations, 0..180.
float AngleDegrees(const glm::quat& a, const glm::quat& b);

}  // namespace game
