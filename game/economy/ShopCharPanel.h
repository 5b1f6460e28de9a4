#pragma once

#include "game/economy/ShopCategoryPanel.h"

namespace game {

// The characters' tab: a selected character stands in the menu scene; "Apply" makes an owned one
// the player's character.
class ShopCharPanel : public ShopCategoryPanel {
public:
    void OnOwnItemClicked(ShopOwnItem& item, const ShopItemData& itemData) override;
    void OnItemClicked(ShopItem& item, const ShopItemData& itemData) override;
    void BuyItem(const ShopItemData& itemData) override;
    bool IsItemBought(int itemId) override;
    std::optional<std::vector<ShopItemData>> GetShopItems() override;
    std::optional<ShopItemStateData> GetOwnItemStateData(const ShopItemData& itemData) override;
    // Selects the current character and scrolls the owned row so that it comes first.
    void SetStartSelection() override;
    bool ShouldShowApplyButton() override;
    void ApplyItem(const ShopItemData& itemData) override;
    void SetApplyButtonText() override;

private:
    void ShowModel(int charId);
};

}  // namespace game
