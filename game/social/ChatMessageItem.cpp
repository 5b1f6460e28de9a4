/*
 * Shows and hides one chat label, using the object's own active flag as the only record of whether
 * the item is free.
 */
#include "game/social/ChatMessageItem.h"

#include "engine/ui/RectTransform.h"

namespace game {

engine::Text* ChatMessageItem::TextComponent() {
    if (!_text) {
        _text = Object().GetComponent<engine::Text>();
    }
    return _text;
}

void ChatMessageItem::Show(const std::string& text) {
    if (engine::Text* label = TextComponent()) {
        label->text = text;
    }
    Object().SetActive(true);
}

void ChatMessageItem::Hide() {
    if (engine::Text* label = TextComponent()) {
        label->text.clear();
    }
    Object().SetActive(false);
}

void ChatMessageItem::MoveEnd() {
    Object().GetTransform().SetAsLastSibling();
}

float ChatMessageItem::GetHeight() const {
    // An item without a rectangle adds no height when the box sums up its used space.
    const auto* rect = Object().GetComponent<engine::RectTransform>();
    return rect ? rect->Size().y : 0.0f;
}

}  // namespace game
