/*
 * Lays out a canvas's object tree while walking it and hands each visited object with its
 * rectangle and clip to a callback. Rectangles and clips pass down the recursion: a parent's
 * rectangle places its children, and an enabled scroll view narrows the clip for everything below
 * it.
 */
#include "engine/ui/UiTree.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

void Walk(GameObject& object, const Rect& rect, const Rect& clip,
          const std::function<void(const UiNode&)>& visit) {
    visit({object, rect, clip});
    const auto* scroll = object.GetComponent<ScrollRect>();
    // The scroll view itself keeps the clip it was given; only its children get the narrowed one.
    const Rect childClip = scroll && scroll->IsEnabled() ? clip.Intersect(rect) : clip;
    const auto* group = object.GetComponent<LayoutGroup>();
    const auto slots = group && group->IsEnabled() ? group->Arrange(rect) : std::vector<LayoutGroup::Slot>{};
    for (Transform* childTransform : object.GetTransform().Children()) {
        GameObject& child = childTransform->Owner();
        // Skipping a child skips its whole subtree, so checking its own flag is enough here.
        if (!child.ActiveSelf() || child.IsDestroyPending()) {
            continue;
        }
        // Order of precedence: a slot from the layout group, then the child's own RectTransform,
        // else the parent's rectangle unchanged.
        Rect childRect = rect;
        const auto slot = std::find_if(slots.begin(), slots.end(),
                                       [&](const LayoutGroup::Slot& s) { return s.child == &child; });
        if (slot != slots.end()) {
            childRect = slot->rect;
        } else if (const auto* childRectTransform = child.GetComponent<RectTransform>()) {
            childRect = childRectTransform->RectIn(rect);
        }
        Walk(child, childRect, childClip, visit);
    }
}

}  // namespace

void WalkUi(Canvas& canvas, const std::function<void(const UiNode&)>& visit) {
    GameObject& root = canvas.Object();
    if (!root.ActiveInHierarchy()) {
        return;
    }
    // Far beyond any screen, yet finite once a close world-space canvas scales it to pixels.
    constexpr float Far = 1e12f;
    Walk(root, canvas.RootRect(), Rect{glm::vec2(-Far), glm::vec2(2 * Far)}, visit);
}

}  // namespace engine
