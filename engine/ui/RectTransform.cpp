/*
 * Resolves a widget's rectangle by walking up to the root canvas and back down. UiRectOf gets the
 * parent's rectangle first, then takes the slot from the parent's layout group or falls back to
 * RectIn and the widget's own anchors. Every call recomputes the chain, so changed fields take
 * effect at once but repeated queries cost time.
 */
#include "engine/ui/RectTransform.h"

#include <nlohmann/json.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Property.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiProperties.h"

namespace engine {

void RectTransform::Configure(const nlohmann::json& p) {
    ReadProperties(p, {Property::Applied("stretch",
                                         [this](const nlohmann::json& v) {
                                             // False changes nothing; it does not undo an earlier
                                             // stretch.
                                             if (v.get<bool>()) {
                                                 StretchToParent();
                                             }
                                         }),
                       {"anchorMin", anchorMin, ReadVec2},
                       {"anchorMax", anchorMax, ReadVec2},
                       {"pivot", pivot, ReadVec2},
                       {"anchoredPosition", anchoredPosition, ReadVec2},
                       {"sizeDelta", sizeDelta, ReadVec2}});
}

void RectTransform::StretchToParent() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    sizeDelta = glm::vec2(0.0f);
    anchoredPosition = glm::vec2(0.0f);
}

Rect RectTransform::RectIn(const Rect& parent) const {
    const glm::vec2 anchorLow = parent.position + parent.size * anchorMin;
    const glm::vec2 anchorSpan = parent.size * (anchorMax - anchorMin);
    glm::vec2 size = anchorSpan + sizeDelta;
    // With a parent 800 wide at 0, anchors 0 and 1, pivot 0.5 and sizeDelta -20, the width is 780,
    // the pivot lands at 400 and the left edge at 10.
    const glm::vec2 pivotPoint = anchorLow + anchorSpan * pivot + anchoredPosition;
    if (const auto* group = Object().GetComponent<LayoutGroup>(); group && group->IsEnabled()) {
        // Must come before the pivot is applied below, so that a fitted size grows around the
        // pivot point.
        size = group->FittedSize(size);
    }
    return {pivotPoint - size * pivot, size};
}

Rect RectTransform::CanvasRect() const {
    return UiRectOf(Object());
}

Rect RectTransform::ScreenRect() const {
    const Canvas* canvas = RootCanvasOf(Object());
    return CanvasRect().Scaled(canvas ? canvas->ScaleFactor() : 1.0f);
}

Rect UiRectOf(const GameObject& object) {
    // A root canvas ends the recursion; a nested canvas is laid out like any other widget.
    if (const auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRoot()) {
        return canvas->RootRect();
    }
    const GameObject* parent = object.Parent();
    const Rect parentRect = parent ? UiRectOf(*parent) : Rect{};
    const auto* rect = object.GetComponent<RectTransform>();
    if (!rect) {
        return parentRect;
    }
    if (parent) {
        if (const auto* group = parent->GetComponent<LayoutGroup>(); group && group->IsEnabled()) {
            // The group gives no slot to a child it leaves out, such as an inactive one, which
            // then uses its own anchors.
            if (const auto slot = group->SlotOf(object, parentRect)) {
                return *slot;
            }
        }
    }
    return rect->RectIn(parentRect);
}

}  // namespace engine
