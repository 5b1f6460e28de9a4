#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/net/NetworkManager.h"

namespace game {

class FriendRequestPanel;
class GamePlayerPanel;

// The receiving side of friend requests (event 60) and money (event 65) in a location: queues the
// incoming requests and shows them one at a time, answers them, takes removal notices, and on
// joining refreshes the met friends and tells removed friends. Requests and money from a blocked
// player, and any event 60 naming another actor than its stamped sender, are dropped.
//
// Template properties: "gamePlayerPanel", "requestPanel" (paths).
class FriendEventsHandler : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    void AddIncomingRequest(int actorNumber);
    void DeleteIncomingRequest(int actorNumber);
    void CheckRequestQueue();
    void OnIncomingRequestDone(int actorNumber, bool isApply);
    void OnJoinedRoom();
    void OnPlayerLeftRoom(int actorNumber);
    const std::vector<int>& IncomingRequests() const { return _incomingRequests; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ReceiveEvent(const RoomEvent& e);
    void ReceiveFriendRequestMessage(const RoomEvent& e);
    void ReceiveMoneyMessage(const RoomEvent& e);
    void SendAnswer(int actorNumber, bool flag);

    std::string _cardPath, _requestPanelPath;
    GamePlayerPanel* _gamePlayerPanel = nullptr;
    FriendRequestPanel* _requestPanel = nullptr;
    std::vector<int> _incomingRequests;  // oldest first; the first is on the request panel
    std::vector<engine::Connection> _connections;
};

}  // namespace game
