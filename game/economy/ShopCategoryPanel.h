#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/GameObject.h"
#include "game/economy/ShopInfo.h"
#include "game/economy/ShopItemStateData.h"

namespace engine {
class RectTransform;
}

namespace game {

class ShopItem;
class ShopOwnItem;
class ShopPanel;

// One tab of the shop: the items still for sale, cheapest first, and the items owned, latest
// acquisition first, each in a fixed pool of slots. The kinds of item (characters, locations) override
// the virtual steps; this base answers nothing and logs the steps that must be overridden.
class ShopCategoryPanel : public engine::Component {
public:
    void Show(ShopPanel& panel, const ShopInfo& shopData);
    void PopulateItems();
    void PopulateOwnItems(std::vector<ShopItemData> ownItems);
    void DeselectAllItems();
    void DeselectAllOwnItems();  // also clears IsOwnItemSelected
    void OnApplyButtonClicked();

    virtual void Hide();
    virtual void OnOwnItemClicked(ShopOwnItem& item, const ShopItemData& itemData);
    virtual void OnItemClicked(ShopItem& item, const ShopItemData& itemData);
    // The common tail of a purchase, after a kind has granted the item: takes the price, refreshes
    // both lists and selects the bought item among the owned ones.
    virtual void BuyItem(const ShopItemData& itemData);
    virtual bool IsItemBought(int itemId);
    virtual std::optional<std::vector<ShopItemData>> GetShopItems();
    virtual std::optional<ShopItemStateData> GetOwnItemStateData(const ShopItemData& itemData);
    virtual void SetStartSelection() {}
    virtual bool ShouldShowApplyButton() { return false; }
    virtual void ApplyItem(const ShopItemData& /*itemData*/) {}
    virtual void SetApplyButtonText() {}

    const std::vector<ShopItem*>& ItemsPull() const { return _itemsPull; }
    const std::vector<ShopOwnItem*>& OwnItemsPull() const { return _ownItemsPull; }
    bool IsOwnItemSelected() const { return _isOwnItemSelected; }
    const ShopItemData& SelectedOwnItemData() const { return _selectedOwnItemData; }

    // "contentHolderTop": path of the owned-items row (its grid's cell width scrolls it);
    // "itemsHolder": path of the for-sale slots; "tabButton": path of the tab's button, painted
    // "tabActiveColor" while its tab shows and "tabNormalColor" otherwise.
    void Configure(const nlohmann::json& properties) override;

protected:
    ShopPanel* RootPanel() const { return _rootPanel; }
    const ShopInfo* ShopData() const { return _shopData; }
    engine::RectTransform* ContentHolderTop();
    float OwnCellWidth();

private:
    void ResolvePools();
    void PaintTabButton(bool active);

    std::string _contentHolderTopPath, _itemsHolderPath, _tabButtonPath;
    glm::vec4 _tabActiveColor{1.0f}, _tabNormalColor{1.0f};
    bool _isResolved = false;
    engine::Ref<engine::GameObject> _contentHolderTop;
    std::vector<ShopItem*> _itemsPull;        // slots below this tab, alive as long as it is
    std::vector<ShopOwnItem*> _ownItemsPull;  // the same
    ShopPanel* _rootPanel = nullptr;
    const ShopInfo* _shopData = nullptr;  // the store's catalogue, which lives for the application
    bool _isOwnItemSelected = false;
    ShopItemData _selectedOwnItemData;
};

}  // namespace game
