#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children one after another along an axis with `spacing` between them: a column
// (VerticalLayoutGroup) or a row (HorizontalLayoutGroup).
class LinearLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;             // canvas units between two children
    bool stretchChildren = false;  // children take the full inner width of a column, height of a row

    void Configure(const nlohmann::json& properties) override;

protected:
    explicit LinearLayoutGroup(int axis) : _axis(axis) {}
    std::vector<Rect> Place(const std::vector<glm::vec2>& sizes, const Rect& inner) const override;
    glm::vec2 ContentSize(const std::vector<glm::vec2>& sizes, glm::vec2 inner) const override;

private:
    int _axis;  // 0 lays out along x, 1 along y
};

class VerticalLayoutGroup final : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(1) {}
};

class HorizontalLayoutGroup final : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
};

}  // namespace engine
