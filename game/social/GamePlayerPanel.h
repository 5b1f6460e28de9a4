#pragma once

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/net/NetworkManager.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// The card of another player of the room: name, picture and level, whether they are a friend, a
// friend request, a money transfer and a block. It also keeps the requests the local player has
// sent and not yet seen answered. The card holds the player by actor number through the room's
// shared record, so a later level or name change shows at once.
//
// Template properties (paths below the card): "nameText", "icon", "levelText", "addButton",
// "requestedIndicator", "friendIndicator", "sendMoneyButton", "blockButton", "blockCaption",
// "closeButton".
class GamePlayerPanel : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    void Show(int otherActorNumber);
    void Hide();
    bool IsShown() const { return Object().ActiveSelf(); }
    int ActiveActorNumber() const { return _activePlayer ? _activePlayer->actorNumber : -1; }
    int LocalPlayerNumber();

    void OnAddButtonClicked();
    void OnSendMoneyButtonClicked();
    void OnBlockButtonClicked();
    void SendFriendRequest();
    void AddRequest(int actorNumber);
    void RemoveRequest(int actorNumber);
    bool IsRequested(int actorNumber) const;
    void OnResponseReceived(int actorNumber, bool isApply);
    void OnRequestAccepted(int otherActorNumber);
    void OnRequestDenied(int otherActorNumber);
    void CheckUiUpdate(int otherActorNumber);
    void OnPlayerLeftRoom(int actorNumber);

    engine::GameObject* AddButton() { return Link().addButton.Get(); }
    engine::GameObject* RequestedIndicator() { return Link().requestedIndicator.Get(); }
    engine::GameObject* FriendIndicator() { return Link().friendIndicator.Get(); }
    engine::Text* NameText() { return Link().nameText; }
    engine::Text* LevelText() { return Link().levelText; }

protected:
    void Update(float dt) override;

private:
    struct Widgets {
        engine::Text* nameText = nullptr;
        engine::Image* icon = nullptr;
        engine::Text* levelText = nullptr;
        engine::Ref<engine::GameObject> addButton;
        engine::Ref<engine::GameObject> requestedIndicator;
        engine::Ref<engine::GameObject> friendIndicator;
        engine::Text* blockCaption = nullptr;
    };
    Widgets& Link();  // once; the card is asked about requests before it is first shown
    void ShowDetails();

    struct Paths {
        std::string nameText, icon, levelText, addButton, requestedIndicator, friendIndicator,
            sendMoneyButton, blockButton, blockCaption, closeButton;
    };
    Paths _paths;
    Widgets _widgets;
    bool _linked = false;
    std::vector<int> _requestList;  // actors the local player's pending requests went to
    PlayerRef _activePlayer;
    int _shownLevel = -1;  // what the labels show, to follow the record's changes
    std::string _shownName;
};

}  // namespace game
