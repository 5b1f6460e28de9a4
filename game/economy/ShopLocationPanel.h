#pragma once

#include "game/economy/ShopCategoryPanel.h"

namespace game {

// The locations' tab: a selected location shows its picture; "Start" takes the player to an owned one.
class ShopLocationPanel : public ShopCategoryPanel {
public:
    void Hide() override;
    void OnOwnItemClicked(ShopOwnItem& item, const ShopItemData& itemData) override;
    void OnItemClicked(ShopItem& item, const ShopItemData& itemData) override;
    void BuyItem(const ShopItemData& itemData) override;
    bool IsItemBought(int itemId) override;
    std::optional<std::vector<ShopItemData>> GetShopItems() override;
    std::optional<ShopItemStateData> GetOwnItemStateData(const ShopItemData& itemData) override;
    void SetStartSelection() override;  // the first owned slot, when it holds an item
    bool ShouldShowApplyButton() override { return IsOwnItemSelected(); }
    void ApplyItem(const ShopItemData& itemData) override;
    void SetApplyButtonText() override;

private:
    void ShowLocation(int id);
};

}  // namespace game
