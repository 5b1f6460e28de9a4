#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Text;
}

namespace game {

// Asks before a friend is removed. A friend in the same room is told at once; one elsewhere is told
// when the two next meet in a room.
//
// Template properties (paths below the dialog): "messageText", "removeButton", "cancelButton".
class RemoveFriendPanel : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    void Show(const std::string& userId);
    void OnRemoveClick();
    void Hide();
    const std::string& UserId() const { return _userId; }

    engine::Event<> FriendRemovedEvent;

private:
    void Link();

    std::string _messagePath, _removePath, _cancelPath;
    bool _linked = false;
    engine::Text* _messageText = nullptr;
    std::string _userId;  // the friend to remove
};

}  // namespace game
