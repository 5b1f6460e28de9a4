#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Alignment.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectTransform;

struct Padding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

// Places the active children that have a RectTransform, in child order, inside its own rectangle
// less the padding; each child's size is its sizeDelta (or its own group's fitted size). Inactive
// children take no place. With fitWidth/fitHeight the group's own rectangle follows its content
// on that axis, growing around its pivot (the content of a scroll view).
class LayoutGroup : public Component {
public:
    Padding padding;
    Alignment childAlignment = Alignment::UpperLeft;  // where the block of children sits when smaller
    bool fitWidth = false;
    bool fitHeight = false;

    void Configure(const nlohmann::json& properties) override;

    struct Slot {
        const GameObject* child;
        Rect rect;
    };
    std::vector<Slot> Arrange(const Rect& ownRect) const;
    std::optional<Rect> SlotOf(const GameObject& child, const Rect& ownRect) const;

    // Content and padding; `available` is the size the group would have without fitting.
    glm::vec2 PreferredSize(glm::vec2 available) const;
    glm::vec2 FittedSize(glm::vec2 available) const;  // available, with the fitted axes preferred

protected:
    virtual std::vector<Rect> Place(const std::vector<glm::vec2>& sizes, const Rect& inner) const = 0;
    virtual glm::vec2 ContentSize(const std::vector<glm::vec2>& sizes, glm::vec2 inner) const = 0;

private:
    std::vector<const RectTransform*> LaidOutChildren() const;
    std::vector<glm::vec2> ChildSizes(const std::vector<const RectTransform*>& children) const;
    Rect Inner(const Rect& ownRect) const;
};

}  // namespace engine
