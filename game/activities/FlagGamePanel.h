#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/activities/GameState.h"
#include "game/net/NetworkManager.h"

namespace engine {
class Text;
}

namespace game {

class FlagGamePanelEntry;

// During a match: the time left and the ranking by flag time.
class FlagGamePanel : public engine::Component {
public:
    // "gameTimeText" (path below this object), "entries" (paths of the ranking lines, top first)
    void Configure(const nlohmann::json& properties) override;

    void Show(float gameTime, const std::vector<PlayerResult>& results,
              const std::vector<PlayerRef>& playersList);
    void Hide();

    engine::Text* GameTimeText();
    const std::vector<FlagGamePanelEntry*>& Entries();

private:
    std::string _gameTimeTextPath = "GameTime";
    std::vector<std::string> _entryPaths;
    engine::Ref<engine::Text> _gameTimeTextField;
    std::vector<FlagGamePanelEntry*> _entries;
    bool _entriesLinked = false;
};

// The portrait of a room player's character, or empty for an unknown character.
std::string CharacterImageOf(engine::Application& app, const RoomPlayer& player);

}  // namespace game
