/*
 * Shows chat lines by reusing a fixed set of child items, so adding a line creates no objects. The
 * pool order and the sibling order in the scene move together: HideMessage sends an item to the
 * end of both, and GetPoolItem takes the first free one, which follows the newest shown line.
 * AddMessage and the query methods build the pool on demand, so they work before Awake too.
 */
#include "game/social/ChatBox.h"

#include <nlohmann/json.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Property.h"
#include "engine/ui/LinearLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/social/ChatMessageItem.h"

namespace game {

void ChatBox::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"maxMsgHeight", _maxMsgHeight}});
}

void ChatBox::BuildPool() {
    if (_poolBuilt) {
        return;
    }
    // Children are collected once; items added to the scene later do not join the pool.
    _poolBuilt = true;
    _layout = Object().GetComponent<engine::VerticalLayoutGroup>();
    _rect = Object().GetComponent<engine::RectTransform>();
    for (engine::Transform* child : Object().GetTransform().Children()) {
        if (auto* item = child->Owner().GetComponent<ChatMessageItem>()) {
            _msgItemsPool.push_back(item);
        }
    }
}

float ChatBox::ChatBoxHeight() {
    BuildPool();
    return _rect ? _rect->Size().y : 0.0f;
}

int ChatBox::CountShownMessages() {
    BuildPool();
    int shown = 0;
    for (ChatMessageItem* item : _msgItemsPool) {
        shown += item->IsReady() ? 0 : 1;
    }
    return shown;
}

float ChatBox::GetFreeSpace() {
    BuildPool();
    float used = 0;
    int shown = 0;
    for (ChatMessageItem* item : _msgItemsPool) {
        if (!item->IsReady()) {
            used += item->GetHeight();
            ++shown;
        }
    }
    // With 3 lines of 40, padding 5 + 5 and spacing 4 in a box 200 high, used is 120 + 10 + 8 =
    // 138 and 62 is left.
    if (_layout) {
        used +=
            _layout->padding.top + _layout->padding.bottom + _layout->spacing * static_cast<float>(shown - 1);
    }
    return ChatBoxHeight() - used;
}

ChatMessageItem* ChatBox::GetPoolItem() {
    BuildPool();
    for (ChatMessageItem* item : _msgItemsPool) {
        if (item->IsReady()) {
            return item;
        }
    }
    return nullptr;
}

void ChatBox::HideMessage(ChatMessageItem& item) {
    const auto it = std::find(_msgItemsPool.begin(), _msgItemsPool.end(), &item);
    if (it == _msgItemsPool.end()) {
        return;
    }
    // Splicing relinks the node without copying it, so the item stays in the pool exactly once.
    _msgItemsPool.splice(_msgItemsPool.end(), _msgItemsPool, it);
    item.Hide();
    item.MoveEnd();
}

void ChatBox::AddMessage(const std::string& messageText) {
    BuildPool();
    float free = GetFreeSpace();
    if (free < _maxMsgHeight) {
        // Counted first and hidden after, because HideMessage reorders the list this loop walks.
        // With 10 free, a limit of 44 and lines of 20, free grows to 30 and then 50, so two lines
        // go.
        int toHide = 0;
        for (ChatMessageItem* item : _msgItemsPool) {
            if (free >= _maxMsgHeight) {
                break;
            }
            free += item->GetHeight();
            ++toHide;
        }
        for (int i = 0; i < toHide && !_msgItemsPool.empty(); ++i) {
            HideMessage(*_msgItemsPool.front());
        }
    }
    ChatMessageItem* item = GetPoolItem();
    if (!item && !_msgItemsPool.empty()) {
        // Every item shows a line and the box still has room: the oldest line makes way.
        HideMessage(*_msgItemsPool.front());
        item = GetPoolItem();
    }
    // A box without any items drops the line.
    if (item) {
        item->Show(messageText);
    }
}

std::vector<std::string> ChatBox::ShownTexts() {
    BuildPool();
    std::vector<std::string> texts;
    for (ChatMessageItem* item : _msgItemsPool) {
        if (!item->IsReady() && item->TextComponent()) {
            texts.push_back(item->TextComponent()->text);
        }
    }
    return texts;
}

}  // namespace game
