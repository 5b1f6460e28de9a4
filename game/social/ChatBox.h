#pragma once

#include <list>
#include <string>

#include "engine/scene/GameObject.h"

namespace engine {
class RectTransform;
class VerticalLayoutGroup;
}  // namespace engine

namespace game {

class ChatMessageItem;

// A box of chat lines under a vertical layout, oldest at the top. The authors place the line items as
// children; the pool keeps the shown ones first, in order of arrival, then the free ones. A new line
// first makes room: the oldest lines go until the free height reaches _maxMsgHeight.
class ChatBox : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;  // "maxMsgHeight" (canvas units, 44)

    void AddMessage(const std::string& messageText);
    void HideMessage(ChatMessageItem& item);  // only an item of this box
    ChatMessageItem* GetPoolItem();           // the first free item, or null
    float GetFreeSpace();
    int CountShownMessages();
    float ChatBoxHeight();

    // The shown lines' texts, oldest first (for tests and bots).
    std::vector<std::string> ShownTexts();

protected:
    void Awake() override { BuildPool(); }

private:
    void BuildPool();

    float _maxMsgHeight = 44.0f;
    bool _poolBuilt = false;
    engine::VerticalLayoutGroup* _layout = nullptr;
    engine::RectTransform* _rect = nullptr;
    std::list<ChatMessageItem*> _msgItemsPool;  // the box's own children, owned by the scene
};

}  // namespace game
