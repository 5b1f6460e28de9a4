#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Text;
}

namespace game {

// How many players stand on the marker and how many a match needs.
class FlagInitialPanel : public engine::Component {
public:
    // "playersText" (path below this object), "playersTextLocalizationName" (key of the caption)
    void Configure(const nlohmann::json& properties) override;

    void Show(int playersIn, int minimalAmount);
    void Hide();
    engine::Text* PlayersText();

private:
    std::string _playersTextPath = "Players";
    std::string _playersTextLocalizationName = "FlagPlayers";
    engine::Ref<engine::Text> _playersTextField;
};

}  // namespace game
