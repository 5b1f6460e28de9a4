#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "game/net/NetworkManager.h"

namespace engine {
class Text;
}

namespace game {

class PlayersListPanel;

// Keeps the players list current: rebuilds it when the room's players change, and tells the room the
// local player's new level (event 110). One per location scene.
class PlayersListManager : public engine::Component {
public:
    static PlayersListManager* Instance(engine::Application& app);

    void Configure(const nlohmann::json& properties) override;  // "playersPanel", "playersCountText"

    void UpdatePlayersList();
    void SendLevelMessage();
    PlayersListPanel* Panel() const { return _playersPanel; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ReceiveLevelMessage(const RoomEvent& e);

    std::string _panelPath;
    std::string _countTextPath;
    PlayersListPanel* _playersPanel = nullptr;
    engine::Text* _playersCountText = nullptr;
    std::vector<engine::Connection> _connections;
};

}  // namespace game
