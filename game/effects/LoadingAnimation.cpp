/*
 * Moves a row of pieces to the right and wraps them round to look endless. Update shifts the
 * pieces by the same step, then LateUpdate looks for one that has run out and puts it back at the
 * left end.
 */
#include "game/effects/LoadingAnimation.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UiLinks.h"

namespace game {

void LoadingAnimation::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"animElements", _elementPaths}, {"speed", _speed}});
}

void LoadingAnimation::Awake() {
    for (const std::string& path : _elementPaths) {
        if (auto* element = FindLinkedComponent<engine::RectTransform>(*this, path)) {
            _animElements.emplace_back(element);
        }
    }
}

void LoadingAnimation::Update(float dt) {
    for (const auto& ref : _animElements) {
        if (engine::RectTransform* element = ref.Get()) {
            element->anchoredPosition.x += _speed * dt;
        }
    }
}

void LoadingAnimation::LateUpdate(float) {
    engine::RectTransform* leftmost = nullptr;
    for (const auto& ref : _animElements) {
        engine::RectTransform* element = ref.Get();
        if (element && (!leftmost || element->anchoredPosition.x < leftmost->anchoredPosition.x)) {
            leftmost = element;
        }
    }
    for (const auto& ref : _animElements) {
        engine::RectTransform* element = ref.Get();
        const float width = element ? element->Size().x : 0.0f;
        // With pieces 100 wide at 100, 0 and -100, the first has run out and goes to -200, one
        // width left of the last.
        if (element && element->anchoredPosition.x >= width) {
            element->anchoredPosition = {leftmost->anchoredPosition.x - width, leftmost->anchoredPosition.y};
            // The moved piece is now the leftmost, so the one found above is out of date; another
            // piece that has run out waits for the next frame.
            return;
        }
    }
}

}  // namespace game
