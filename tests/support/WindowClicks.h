#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <cmath>
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "engine/app/Application.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiHitTest.h"
#include "engine/ui/UiQuery.h"

// What a player does with the mouse in the window tests: clicks queued as SDL events, read by the
// window loop's next PollInput.
namespace testsupport {

// A left press and release at the point, in window points.
inline void PushClick(glm::vec2 point) {
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = static_cast<Sint32>(point.x);
        event.button.y = static_cast<Sint32>(point.y);
        SDL_PushEvent(&event);
    }
}

// A point of the object's rectangle where the hit test lands on it (or, for a button, where a press
// goes to it): what a player can see and click. Nothing when it is hidden everywhere.
inline std::optional<glm::vec2> VisiblePoint(engine::Application& app, engine::GameObject& object) {
    const auto* rect = object.GetComponent<engine::RectTransform>();
    if (rect == nullptr) {
        return std::nullopt;
    }
    const engine::Rect screen = rect->ScreenRect();
    const auto* selectable = object.GetComponent<engine::Selectable>();
    for (int iy = 1; iy < 8; ++iy) {
        for (int ix = 1; ix < 8; ++ix) {
            const glm::vec2 point = screen.position + screen.size * glm::vec2(ix / 8.0f, iy / 8.0f);
            const engine::UiHit hit = engine::HitTest(app, point);
            if (selectable ? hit.widget == selectable : hit.object == &object) {
                return point;
            }
        }
    }
    return std::nullopt;
}

// Whether two screen rectangles share more than a sliver, so that one hides part of the other.
inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    const engine::Rect both = a.Intersect(b);
    return both.size.x > 0.5f && both.size.y > 0.5f;
}

// Whether the middle of `inner` from left to right is the middle of `outer`, within a point: a lone
// button under a card's content, or a row of them.
inline ::testing::AssertionResult CentredAcross(const engine::Rect& inner, const engine::Rect& outer) {
    const float offset = inner.Center().x - outer.Center().x;
    if (std::abs(offset) <= 1.0f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "off-centre by " << offset << " points";
}

// Queues a click where the UI object at path shows, as a player would click it; fails, naming the
// path, when there is no such object or it is covered everywhere.
inline ::testing::AssertionResult ClickWhereShown(engine::Application& app, const std::string& path) {
    engine::GameObject* object = engine::FindUiObject(app, path);
    if (object == nullptr) {
        return ::testing::AssertionFailure() << path << " is not in the UI";
    }
    const auto point = VisiblePoint(app, *object);
    if (!point) {
        return ::testing::AssertionFailure() << path << " is covered everywhere";
    }
    PushClick(*point);
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
