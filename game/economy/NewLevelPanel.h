#pragma once

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {
class Text;
}

namespace game {

class ShopItemSimpleView;

// Shown in a location a few seconds after a level-up: names the new level and shows the most
// expensive of the shop items it has just unlocked, with a shortcut to the shop.
class NewLevelPanel : public engine::Component {
public:
    void OnShopButtonClick();
    void Hide();

    // "itemsAvailablePanel", "noItemsPanel": paths; "levelTexts", "shopItemViews": lists of paths;
    // "shopButton", "closeButton": paths of the two buttons.
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    std::string _itemsAvailablePath, _noItemsPath, _shopButtonPath, _closeButtonPath;
    std::vector<std::string> _levelTextPaths, _viewPaths;
    engine::Ref<engine::GameObject> _itemsAvailablePanel;
    engine::Ref<engine::GameObject> _noItemsPanel;
    std::vector<engine::Text*> _levelTextFields;
    std::vector<ShopItemSimpleView*> _shopItemViews;
};

}  // namespace game
