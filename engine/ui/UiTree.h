#pragma once

#include <functional>

#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class GameObject;

// One widget-tree object as laid out: its rectangle and the clip that scroll views above it set,
// both in canvas units.
struct UiNode {
    GameObject& object;
    Rect rect;
    Rect clip;
};

// Visits a canvas's object and its active descendants in drawing order (a parent before its
// children, earlier siblings first), laying each group of children out once. The window draws with
// it and the hit test follows it, so both see the same rectangles.
void WalkUi(Canvas& canvas, const std::function<void(const UiNode&)>& visit);

}  // namespace engine
