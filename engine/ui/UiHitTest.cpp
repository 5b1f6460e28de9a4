/*
 * Finds what lies under a screen point by walking the canvases in drawing order and keeping the
 * last match. From that object it climbs the parents to the widget that should take the press, and
 * reports it only if it is interactable.
 */
#include "engine/ui/UiHitTest.h"

#include "engine/app/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTree.h"

namespace engine {

namespace {

bool IsRaycastTarget(const GameObject& object) {
    for (const auto& component : object.Components()) {
        if (!component->IsEnabled()) {
            continue;
        }
        if (const auto* graphic = dynamic_cast<const Graphic*>(component.get());
            graphic && graphic->raycastTarget) {
            return true;
        }
        if (dynamic_cast<const Selectable*>(component.get())) {
            return true;
        }
    }
    return false;
}

Selectable* OwningSelectable(const GameObject& object) {
    // The nearest enabled selectable ends the climb even when it is not interactable, so a press
    // does not fall through to one further up.
    for (const GameObject* o = &object; o; o = o->Parent()) {
        for (const auto& component : o->Components()) {
            if (auto* selectable = dynamic_cast<Selectable*>(component.get());
                selectable && selectable->IsEnabled()) {
                return selectable;
            }
        }
    }
    return nullptr;
}

}  // namespace

UiHit HitTest(const Application& app, glm::vec2 screenPoint) {
    UiHit hit;
    for (Canvas* canvas : CanvasesInDrawOrder(app)) {
        // Walked rectangles are in canvas units: pixel 400 at a scale of 2 is unit 200.
        const glm::vec2 point = screenPoint / canvas->ScaleFactor();
        WalkUi(*canvas, [&](const UiNode& node) {
            if (node.rect.Contains(point) && node.clip.Contains(point) && IsRaycastTarget(node.object)) {
                // Later visits overwrite earlier ones, as they are drawn on top.
                hit.object = &node.object;
            }
        });
    }
    if (hit.object) {
        Selectable* selectable = OwningSelectable(*hit.object);
        hit.widget = selectable && selectable->IsInteractable() ? selectable : nullptr;
    }
    return hit;
}

}  // namespace engine
