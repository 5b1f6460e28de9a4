#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

// Where a widget sits inside its parent's rectangle. Anchors are fractions of the parent's
// rectangle (0,0 its top-left corner, 1,1 its bottom-right); equal anchors pin the widget to a
// point, spread anchors stretch it. The pivot is the point of the widget, as a fraction of its own
// size, that anchoredPosition places relative to the anchors. A layout group on the parent places
// its children itself and ignores their anchors.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};  // canvas units, y down
    glm::vec2 sizeDelta{100.0f};       // size beyond the anchors' span: the size itself when they meet

    void Configure(const nlohmann::json& properties) override;

    void StretchToParent();  // anchors at the parent's corners, no margin

    // Its rectangle inside a parent rectangle by its own anchors (and its layout group's fit).
    Rect RectIn(const Rect& parent) const;
    Rect CanvasRect() const;  // as laid out, in canvas units
    Rect ScreenRect() const;  // as laid out, in screen pixels of its canvas
    glm::vec2 Size() const { return CanvasRect().size; }
};

// The rectangle of any object of a widget tree, in canvas units: a root canvas's own, a widget's
// laid-out one, and the parent's for an object without a RectTransform.
Rect UiRectOf(const GameObject& object);

}  // namespace engine
