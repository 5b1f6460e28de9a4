/*
 * Sets the width from the height only when marked dirty, by enabling or by a change of parent.
 */
#include "game/effects/LayoutElementFixedAspect.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "engine/ui/RectTransform.h"

namespace game {

void LayoutElementFixedAspect::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"widthRatio", _widthRatio, engine::Positive}});
}

void LayoutElementFixedAspect::OnEnable() {
    _isDirty = true;
}

void LayoutElementFixedAspect::LateUpdate(float) {
    // The old parent is only compared, never dereferenced, so it may already be gone.
    if (GetTransform().Parent() != _parent) {
        _parent = GetTransform().Parent();
        _isDirty = true;
    }
    if (!_isDirty) {
        return;
    }
    if (!_rect) {
        _rect = Object().GetComponent<engine::RectTransform>();
    }
    // Cleared before the check below, so an object without a RectTransform is not tried again
    // until the next enabling or move.
    _isDirty = false;
    if (!_rect) {
        return;
    }
    // A layout group places the widget at its sizeDelta, so the preferred width lives there.
    const float width = _rect->Size().y * _widthRatio;
    // A height of 80 with a ratio of 1.5 gives a width of 120.
    _rect->sizeDelta.x = width;
    WidthChangedEvent.Invoke(width);
}

}  // namespace game
