#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

// Where content sits inside its rectangle: text in a label, children in a layout group.
enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// The share of the free space left of and above the content: 0, 0.5 or 1 on each axis.
glm::vec2 AlignmentFactor(Alignment alignment);
Alignment ReadAlignment(const nlohmann::json& value);  // "UpperLeft" ... "LowerRight"

}  // namespace engine
