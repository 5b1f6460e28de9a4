#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// One line of a flag game board: place, portrait, nickname and flag time.
class FlagGamePanelEntry : public engine::Component {
public:
    // "placeText", "nameText", "flagTimeText", "avatarImage": paths below this object
    void Configure(const nlohmann::json& properties) override;

    void Show(int place, const std::string& icon, const std::string& playerName, float flagTime);
    void Hide();

    engine::Text* PlaceText();
    engine::Text* NameText();
    engine::Text* TimeText();

private:
    void Link();

    std::string _placePath = "Place";
    std::string _namePath = "Name";
    std::string _flagTimePath = "FlagTime";
    std::string _avatarPath = "Avatar";
    bool _linked = false;
    engine::Ref<engine::Text> _placeTextField;
    engine::Ref<engine::Text> _nameTextField;
    engine::Ref<engine::Text> _flagTimeTextField;
    engine::Ref<engine::Image> _avatarImage;
};

}  // namespace game
