/*
 * Works out a grid of equal cells for the layout base class. Columns turns the constraint into a
 * column count, ContentSize turns that into the size of the block, and Place aligns the block in
 * the inner rectangle and hands out cells row by row. Both rely on Columns, so the measured block
 * and the placed cells agree. The children's own sizes are ignored; only their number counts.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "engine/ui/UiProperties.h"

namespace engine {

void GridLayoutGroup::Configure(const nlohmann::json& p) {
    LayoutGroup::Configure(p);
    ReadProperties(p, {{"cellSize", cellSize, ReadVec2},
                       {"spacing", spacing, ReadVec2},
                       {"constraint", constraint,
                        [](const nlohmann::json& v) {
                            return ReadEnum<Constraint>(v,
                                                        {{"Flexible", Constraint::Flexible},
                                                         {"FixedColumnCount", Constraint::FixedColumnCount},
                                                         {"FixedRowCount", Constraint::FixedRowCount}});
                        }},
                       {"constraintCount", constraintCount, [](const nlohmann::json& v) {
                            const int count = v.get<int>();
                            if (count < 1) {
                                throw std::invalid_argument("must be at least 1");
                            }
                            return count;
                        }}});
}

int GridLayoutGroup::Columns(std::size_t childCount, float innerWidth) const {
    // The field is public, so code may set it below 1; the clamp keeps the division by it valid.
    const int count = std::max(constraintCount, 1);
    const int children = static_cast<int>(childCount);
    switch (constraint) {
        case Constraint::FixedColumnCount:
            return count;
        case Constraint::FixedRowCount:
            // Rounds up so that no child is left over: 7 children in 3 rows give (7 + 2) / 3 = 3
            // columns.
            return std::max(1, (children + count - 1) / count);
        case Constraint::Flexible:
            break;
    }
    const float step = cellSize.x + spacing.x;
    // Without a positive step the width sets no limit and the division makes no sense, so the
    // children form one row.
    if (step <= 0) {
        return std::max(children, 1);
    }
    // A small tolerance so that a width made for exactly n cells holds n.
    return std::max(1, static_cast<int>(std::floor((innerWidth + spacing.x + 0.001f) / step)));
}

std::vector<Rect> GridLayoutGroup::Place(const std::vector<glm::vec2>& sizes, const Rect& inner) const {
    const int columns = Columns(sizes.size(), inner.size.x);
    const glm::vec2 block = ContentSize(sizes, inner.size);
    const glm::vec2 origin = inner.position + (inner.size - block) * AlignmentFactor(childAlignment);
    std::vector<Rect> rects;
    rects.reserve(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const glm::vec2 cell{static_cast<float>(static_cast<int>(i) % columns),
                             static_cast<float>(static_cast<int>(i) / columns)};
        rects.push_back({origin + cell * (cellSize + spacing), cellSize});
    }
    return rects;
}

glm::vec2 GridLayoutGroup::ContentSize(const std::vector<glm::vec2>& sizes, glm::vec2 inner) const {
    if (sizes.empty()) {
        return glm::vec2(0.0f);
    }
    const int children = static_cast<int>(sizes.size());
    // Counts only columns in use, so two children in a grid five wide are aligned as a block of
    // two. With the empty case gone, columns is at least 1 for the division below.
    const int columns = std::min(Columns(sizes.size(), inner.x), children);
    const int rows = (children + columns - 1) / columns;
    const glm::vec2 cells{static_cast<float>(columns), static_cast<float>(rows)};
    return cells * cellSize + (cells - 1.0f) * spacing;
}

}  // namespace engine
