#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/scene/GameObject.h"
#include "game/economy/ShopItemData.h"

namespace engine {
class Image;
}

namespace game {

class ShopCategoryPanel;

// One slot of a tab's owned items: the item's icon on a background that marks the selection.
class ShopOwnItem : public engine::Component {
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

    // "icon": path below the slot (the slot's own picture is its background, its own button the
    // click); colours "backNormalColor", "backSelectColor".
    void Configure(const nlohmann::json& properties) override;

private:
    void Resolve();

    std::string _iconPath = "icon";
    bool _isResolved = false;
    engine::Image* _iconImage = nullptr;
    engine::Image* _backgroundImage = nullptr;
    glm::vec4 _backSelectColor{1.0f}, _backNormalColor{1.0f};
    ShopCategoryPanel* _rootPanel = nullptr;
    ShopItemData _shopItemData;
    bool _isSelected = false;
    bool _isInit = false;
};

}  // namespace game
