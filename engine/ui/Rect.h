#pragma once

#include <algorithm>
#include <glm/glm.hpp>

namespace engine {

// An axis-aligned rectangle of the interface: position is the top-left corner, y grows downwards,
// in canvas units unless a function says screen pixels.
struct Rect {
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 Max() const { return position + size; }
    glm::vec2 Center() const { return position + size * 0.5f; }
    bool Contains(glm::vec2 point) const {
        return point.x >= position.x && point.y >= position.y && point.x < position.x + size.x &&
               point.y < position.y + size.y;
    }
    Rect Intersect(const Rect& other) const {
        const glm::vec2 min = glm::max(position, other.position);
        const glm::vec2 max = glm::min(Max(), other.Max());
        return {min, glm::max(max - min, glm::vec2(0.0f))};
    }
    Rect Scaled(float factor) const { return {position * factor, size * factor}; }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine
