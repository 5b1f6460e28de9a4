#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "game/net/NetworkManager.h"

namespace game {

class PlayersListEntry;

// The rows of the players list, placed by the authors under "rows" (a path below the panel); their
// number is the most players the list shows. Shows who is talking from event 13.
class PlayersListPanel : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;  // "rows", "closeButton"

    void UpdatePlayersList(const std::vector<PlayerRef>& players);
    void UpdatePlayerLevel(int actorNumber, int level);
    void OnVoiceActive(bool active, int actorNumber);
    PlayersListEntry* GetPlayerEntry(int actorNumber);
    const std::vector<PlayersListEntry*>& Entries();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ReceiveVoiceMessage(const RoomEvent& e);

    std::string _rowsPath = "Rows";
    std::string _closeButtonPath;
    std::vector<PlayersListEntry*> _entries;
    bool _entriesFound = false;
    engine::Connection _events;
};

}  // namespace game
