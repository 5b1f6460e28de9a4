#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// Shows one incoming friend request with accept and refuse buttons; the queue behind it and the
// answers are FriendEventsHandler's.
//
// Template properties (paths below the panel): "playerIcon", "levelText", "playerNameText",
// "acceptButton", "rejectButton".
class FriendRequestPanel : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    void Show(int actorNumber);  // nothing when that player is not in the room
    void Accept();
    void Reject();
    void Hide();
    int ActiveRequesterNumber() const { return _activeRequestActorNumber; }
    engine::Text* NameText() { return Link(), _playerNameTextField; }

    engine::Event<int, bool> RequestDoneEvent;  // actor number, accepted

private:
    void Link();

    std::string _iconPath, _levelPath, _namePath, _acceptPath, _rejectPath;
    bool _linked = false;
    engine::Image* _playerIcon = nullptr;
    engine::Text* _levelTextField = nullptr;
    engine::Text* _playerNameTextField = nullptr;
    int _activeRequestActorNumber = -1;
};

}  // namespace game
