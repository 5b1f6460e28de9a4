#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in cells of one size, row by row from the top-left. The number of columns is fixed,
// follows from a fixed number of rows, or (Flexible) is as many as fit in the inner width.
class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    glm::vec2 cellSize{100.0f};
    glm::vec2 spacing{0.0f};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;  // columns or rows, at least 1

    void Configure(const nlohmann::json& properties) override;

    int Columns(std::size_t childCount, float innerWidth) const;

protected:
    std::vector<Rect> Place(const std::vector<glm::vec2>& sizes, const Rect& inner) const override;
    glm::vec2 ContentSize(const std::vector<glm::vec2>& sizes, glm::vec2 inner) const override;
};

}  // namespace engine
