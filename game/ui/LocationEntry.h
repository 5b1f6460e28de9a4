#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/economy/ShopItemData.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

// One location of the lobby's list: enterable when owned and not the location the player is in;
// otherwise greyed, and with its price and a buy button while not owned.
class LocationEntry : public engine::Component {
public:
    // "id", "locationName", "icon", "lockedIcon", the four colours, and the part paths
    // "nameText", "iconImage", "nameBackground", "buyButton", "priceText".
    void Configure(const nlohmann::json& properties) override;

    void Initialize(int id);
    void UpdateView();
    void OnMainButtonClicked();
    void OnBuyButtonClicked();

    engine::Button* MainButton() const { return _btn.Get(); }
    int Id() const { return _id; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int _id = 0;
    std::string _locationName;
    std::string _icon;
    std::string _lockedIcon;
    glm::vec4 _nameBackColor{1.0f};
    glm::vec4 _nameBackLockedColor{0.5f, 0.5f, 0.5f, 1.0f};
    glm::vec4 _nameTextColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 _nameTextLockedColor{0.3f, 0.3f, 0.3f, 1.0f};
    std::string _nameTextPath = "Name";
    std::string _iconImagePath = "Icon";
    std::string _nameBackgroundPath = "NameBackground";
    std::string _buyButtonPath = "BuyButton";
    std::string _priceTextPath = "BuyButton/Price";
    engine::Ref<engine::Text> _nameTextField;
    engine::Ref<engine::Image> _iconImage;
    engine::Ref<engine::Image> _nameBackground;
    engine::Ref<engine::Button> _buyButton;
    engine::Ref<engine::Text> _priceText;
    engine::Ref<engine::Button> _btn;
    ShopItemData _data;
    engine::Connection _locationsChanged;
    engine::Connection _moneyChanged;
    engine::Connection _languageChanged;
};

}  // namespace game
