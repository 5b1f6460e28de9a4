#pragma once

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/economy/ShopItemData.h"
#include "game/ui/PanelBase.h"

namespace engine {
class Text;
}

namespace game {

class ShopCategoryPanel;

// The main menu's shop: one tab per kind of item. A selected item for sale shows the buy block with
// its price; a selected owned item shows the apply button when its tab allows. Buying tests the
// level first, then the money, and opens the overlay's no-level or no-money panel when one lacks.
class ShopPanel : public PanelBase {
public:
    void Show() override;
    void OnPanelButtonClicked(int panelIndex) { ShowCategoryPanel(panelIndex); }
    void ShowCategoryPanel(int index);
    void OnItemClicked(const ShopItemData& itemData);
    void OnBuyButtonClicked();
    void OnApplyButtonClicked();
    void DeselectAllItems();
    void UpdateBuyBlock();
    void ShowApplyButton(bool show);
    void SetApplyButtonText(const std::string& text);
    void ShowNoLevelPanel();
    void ShowNoMoneyPanel();

    ShopCategoryPanel* ActivePanel() const { return _activePanel; }
    bool IsItemSelected() const { return _isItemSelected; }
    const ShopItemData& SelectedItem() const { return _selectedItem; }

    // "panels": paths of the tabs, index 0 first; "tabButtons": paths of their buttons, in the same
    // order; "buyBlock", "buyButton", "priceText", "applyButtonBlock", "applyButton", "applyButtonText",
    // "closeButton": paths below the panel.
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void OnEnable() override;   // the menu camera moves to its shop view
    void OnDisable() override;  // and back to its default view

private:
    static void SetShown(const engine::Ref<engine::GameObject>& object, bool show);

    std::vector<std::string> _panelPaths, _tabButtonPaths;
    std::string _buyBlockPath, _buyButtonPath, _priceTextPath, _applyButtonBlockPath, _applyButtonPath,
        _applyButtonTextPath, _closeButtonPath;
    std::vector<ShopCategoryPanel*> _panels;  // the tabs below this panel
    engine::Ref<engine::GameObject> _buyBlock;
    engine::Text* _priceText = nullptr;
    engine::Ref<engine::GameObject> _applyButtonBlock;
    engine::Text* _applyButtonText = nullptr;
    bool _isItemSelected = false;
    ShopItemData _selectedItem;
    ShopCategoryPanel* _activePanel = nullptr;
};

}  // namespace game
