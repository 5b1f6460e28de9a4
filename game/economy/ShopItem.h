#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "game/economy/ShopItemData.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class ShopCategoryPanel;

// One slot of a tab's items for sale: icon, price and required level, each shown locked while the
// player lacks the money or the level; it follows every change of money while enabled.
class ShopItem : public engine::Component {
public:
    void Init(ShopCategoryPanel& panel, const ShopItemData& data);
    void Disable();
    void UpdateView();
    void SetSelection(bool selected);
    void UpdateSelection() { UpdateView(); }
    void OnClick();

    const ShopItemData& Data() const { return _shopItemData; }
    bool IsSelected() const { return _isSelected; }
    bool IsInit() const { return _isInit; }

    // Paths below the slot: "icon", "priceBackground", "priceIcon", "priceText", "reqLevelBlock",
    // "reqLevelIcon", "reqLevelText" (the slot's own picture is its background, its own button the
    // click); colours
    // "backNormalColor", "backSelectColor", "priceNormalColor", "priceLockedColor", "reqLevelNormalColor",
    // "reqLevelLockedColor"; sprites "priceNormalIcon", "priceLockedIcon", "priceBackNormalIcon",
    // "priceBackLockedIcon", "reqLevelNormalIcon", "reqLevelLockedIcon".
    void Configure(const nlohmann::json& properties) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Resolve();

    std::string _iconPath = "icon", _priceBackgroundPath = "priceBackground", _priceIconPath = "priceIcon",
                _priceTextPath = "priceText", _reqLevelBlockPath = "reqLevelBlock",
                _reqLevelIconPath = "reqLevelIcon", _reqLevelTextPath = "reqLevelText";
    bool _isResolved = false;  // the parts are found on first use, also while the slot is inactive
    engine::Image* _itemIconImage = nullptr;
    engine::Image* _backgroundImage = nullptr;
    engine::Image* _priceBackgroundImage = nullptr;
    engine::Image* _priceIconImage = nullptr;
    engine::Image* _reqLevelIconImage = nullptr;
    engine::Text* _priceTextField = nullptr;
    engine::Text* _reqLevelTextField = nullptr;
    engine::Ref<engine::GameObject> _reqLevelBlock;
    glm::vec4 _backNormalColor{1.0f}, _backSelectColor{1.0f}, _priceNormalColor{1.0f},
        _priceLockedColor{1.0f}, _reqLevelNormalColor{1.0f}, _reqLevelLockedColor{1.0f};
    std::string _priceNormalIcon, _priceLockedIcon, _priceBackNormalIcon, _priceBackLockedIcon,
        _reqLevelNormalIcon, _reqLevelLockedIcon;
    ShopCategoryPanel* _rootPanel = nullptr;
    ShopItemData _shopItemData;
    bool _isSelected = false;
    bool _isInit = false;
    engine::Connection _moneyChanged;
};

}  // namespace game
