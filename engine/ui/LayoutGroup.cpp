/*
 * Turns a group's children into rectangles, leaving the arrangement itself to the subclass.
 * Arrange collects the children, measures them and passes the sizes with the padded inner
 * rectangle to Place; PreferredSize takes the same measurements to ContentSize instead. Nothing is
 * cached, so each query reflects the current children and fields. The methods do not check whether
 * this group is enabled.
 */
#include "engine/ui/LayoutGroup.h"

#include <nlohmann/json.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Property.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiProperties.h"

namespace engine {

namespace {
Padding ReadPadding(const nlohmann::json& value) {
    // A single number sets all four sides; anything else must be an array of exactly four.
    if (value.is_number()) {
        const float all = value.get<float>();
        return {all, all, all, all};
    }
    if (!value.is_array() || value.size() != 4) {
        throw std::invalid_argument("padding is [left, right, top, bottom], got " + value.dump());
    }
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()};
}
}  // namespace

void LayoutGroup::Configure(const nlohmann::json& p) {
    ReadProperties(p, {{"padding", padding, ReadPadding},
                       {"childAlignment", childAlignment, ReadAlignment},
                       {"fitWidth", fitWidth},
                       {"fitHeight", fitHeight}});
}

std::vector<const RectTransform*> LayoutGroup::LaidOutChildren() const {
    std::vector<const RectTransform*> children;
    for (const Transform* child : GetTransform().Children()) {
        const GameObject& o = child->Owner();
        // A child waiting to be destroyed gives up its place at once, so its siblings close the
        // gap.
        if (!o.ActiveSelf() || o.IsDestroyPending()) {
            continue;
        }
        if (const auto* rect = o.GetComponent<RectTransform>()) {
            children.push_back(rect);
        }
    }
    return children;
}

std::vector<glm::vec2> LayoutGroup::ChildSizes(const std::vector<const RectTransform*>& children) const {
    std::vector<glm::vec2> sizes;
    sizes.reserve(children.size());
    for (const RectTransform* child : children) {
        const auto* group = child->Object().GetComponent<LayoutGroup>();
        // Measuring recurses through nested groups: an enabled one starts from its sizeDelta and
        // may measure its own children in turn.
        sizes.push_back(group && group->IsEnabled() ? group->FittedSize(child->sizeDelta) : child->sizeDelta);
    }
    return sizes;
}

Rect LayoutGroup::Inner(const Rect& ownRect) const {
    const glm::vec2 low{padding.left, padding.top};
    const glm::vec2 high{padding.right, padding.bottom};
    // Padding wider than the rectangle leaves size 0, not a negative one: 60 + 60 in a width of
    // 100 gives 0.
    return {ownRect.position + low, glm::max(ownRect.size - low - high, glm::vec2(0.0f))};
}

std::vector<LayoutGroup::Slot> LayoutGroup::Arrange(const Rect& ownRect) const {
    const auto children = LaidOutChildren();
    const auto rects = Place(ChildSizes(children), Inner(ownRect));
    std::vector<Slot> slots;
    slots.reserve(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        // Relies on Place returning one rectangle per size, in the same order.
        slots.push_back({&children[i]->Object(), rects[i]});
    }
    return slots;
}

std::optional<Rect> LayoutGroup::SlotOf(const GameObject& child, const Rect& ownRect) const {
    // Arranges the whole group to find one child, so asking for every child in turn costs
    // quadratic time.
    for (const Slot& slot : Arrange(ownRect)) {
        if (slot.child == &child) {
            return slot.rect;
        }
    }
    return std::nullopt;
}

glm::vec2 LayoutGroup::PreferredSize(glm::vec2 available) const {
    const glm::vec2 paddingSize{padding.left + padding.right, padding.top + padding.bottom};
    const glm::vec2 inner = glm::max(available - paddingSize, glm::vec2(0.0f));
    return ContentSize(ChildSizes(LaidOutChildren()), inner) + paddingSize;
}

glm::vec2 LayoutGroup::FittedSize(glm::vec2 available) const {
    // Spares measuring the children when neither axis is fitted.
    if (!fitWidth && !fitHeight) {
        return available;
    }
    const glm::vec2 preferred = PreferredSize(available);
    // With only fitHeight, 200 x 100 available, content 340 high and padding 10 above and below
    // give 200 x 360.
    return {fitWidth ? preferred.x : available.x, fitHeight ? preferred.y : available.y};
}

}  // namespace engine
