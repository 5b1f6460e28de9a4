/*
 * Scrolls a content widget by shifting its anchoredPosition. The position is derived from the two
 * laid-out rectangles rather than stored: x runs from 0 at the left to 1 at the right, y from 1 at
 * the top to 0 at the bottom. ScrollBy converts canvas units to that scale and leaves clamping and
 * notification to SetNormalizedPosition.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"

namespace engine {

void ScrollRect::Configure(const nlohmann::json& p) {
    ReadProperties(p, {{"horizontal", horizontal}, {"vertical", vertical}, {"content", _contentPath}});
}

void ScrollRect::Awake() {
    if (!_contentPath.empty() && !Content()) {
        App().GetLog().Error("Scroll view " + Object().Name() + " has no content " + _contentPath + ".");
    }
}

RectTransform* ScrollRect::Content() const {
    // Looked up on first use; clearing the path keeps later calls from searching again.
    if (!_contentPath.empty()) {
        GameObject* content = Object().FindChild(_contentPath);
        _content = content ? content->GetComponent<RectTransform>() : nullptr;
        _contentPath.clear();
    }
    return _content.Get();
}

glm::vec2 ScrollRect::Overflow() const {
    if (!Content()) {
        return glm::vec2(0.0f);
    }
    return glm::max(_content->CanvasRect().size - UiRectOf(Object()).size, glm::vec2(0.0f));
}

glm::vec2 ScrollRect::NormalizedPosition() const {
    if (!Content()) {
        return glm::vec2(0.0f);
    }
    const glm::vec2 overflow = Overflow();
    const glm::vec2 hidden = UiRectOf(Object()).position - _content->CanvasRect().position;  // scrolled off
    // An axis with nothing to scroll reports its start, left or top, which also avoids dividing by
    // zero.
    return {overflow.x > 0 ? hidden.x / overflow.x : 0.0f,
            overflow.y > 0 ? 1.0f - hidden.y / overflow.y : 1.0f};
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
    if (!Content() || std::isnan(position.x) || std::isnan(position.y)) {
        return;
    }
    const glm::vec2 before = NormalizedPosition();
    const glm::vec2 overflow = Overflow();
    const glm::vec2 hidden = UiRectOf(Object()).position - _content->CanvasRect().position;
    // An axis that may not scroll keeps its current offset, so its shift below is zero.
    glm::vec2 wanted = hidden;
    if (horizontal) {
        wanted.x = std::clamp(position.x, 0.0f, 1.0f) * overflow.x;
    }
    if (vertical) {
        wanted.y = (1.0f - std::clamp(position.y, 0.0f, 1.0f)) * overflow.y;
    }
    // Hiding more means moving the content up or left, hence the minus. With an overflow of 200, y
    // = 0.25 wants 150 hidden, so content at the top moves up by 150.
    _content->anchoredPosition -= wanted - hidden;
    const glm::vec2 after = NormalizedPosition();
    // Compares the measured positions, so a request clamped back to the same place stays silent.
    if (after != before) {
        onValueChanged.Invoke(after);
    }
}

void ScrollRect::ScrollBy(glm::vec2 delta) {
    const glm::vec2 overflow = Overflow();
    const glm::vec2 position = NormalizedPosition();
    // A positive delta moves the content right and down, back towards its start: 50 down with an
    // overflow of 200 adds 0.25 to y.
    SetNormalizedPosition({overflow.x > 0 ? position.x - delta.x / overflow.x : position.x,
                           overflow.y > 0 ? position.y + delta.y / overflow.y : position.y});
}

}  // namespace engine
