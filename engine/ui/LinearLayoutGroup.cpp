/*
 * Lays children in a line, with one implementation for rows and columns: _axis indexes the vector
 * component that runs along the line, and 1 - _axis the one across it. Place uses ContentSize to
 * align the whole line, then aligns each child across it on its own.
 */
#include "engine/ui/LinearLayoutGroup.h"
#include "engine/scene/Property.h"

#include <nlohmann/json.hpp>

namespace engine {

void LinearLayoutGroup::Configure(const nlohmann::json& p) {
    LayoutGroup::Configure(p);
    ReadProperties(p, {{"spacing", spacing}, {"stretchChildren", stretchChildren}});
}

std::vector<Rect> LinearLayoutGroup::Place(const std::vector<glm::vec2>& sizes, const Rect& inner) const {
    const int main = _axis;
    const int cross = 1 - _axis;
    const glm::vec2 factor = AlignmentFactor(childAlignment);
    const glm::vec2 content = ContentSize(sizes, inner.size);
    // Heights 20 and 30 with spacing 10 make 60; in an inner height of 100 with factor 0.5, the
    // first child starts 20 down.
    float along = inner.position[main] + (inner.size[main] - content[main]) * factor[main];
    std::vector<Rect> rects;
    rects.reserve(sizes.size());
    for (glm::vec2 size : sizes) {
        if (stretchChildren) {
            size[cross] = inner.size[cross];
        }
        Rect rect{glm::vec2(0.0f), size};
        rect.position[main] = along;
        rect.position[cross] = inner.position[cross] + (inner.size[cross] - size[cross]) * factor[cross];
        rects.push_back(rect);
        along += size[main] + spacing;
    }
    return rects;
}

glm::vec2 LinearLayoutGroup::ContentSize(const std::vector<glm::vec2>& sizes, glm::vec2 inner) const {
    glm::vec2 content(0.0f);
    for (const glm::vec2 size : sizes) {
        content[_axis] += size[_axis];
        // Stretched children report the inner extent, so fitting across the line then keeps the
        // available size.
        content[1 - _axis] =
            std::max(content[1 - _axis], stretchChildren ? inner[1 - _axis] : size[1 - _axis]);
    }
    if (sizes.size() > 1) {
        content[_axis] += spacing * static_cast<float>(sizes.size() - 1);
    }
    return content;
}

}  // namespace engine
