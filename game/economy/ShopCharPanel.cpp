/*
 * Fits the shop tab to characters: ownership and rank come from ShopDataManager, while the
 * character in use is the profile's CharacterIndex. Clicks go through the base selection first and
 * then show the model.
 */
#include "game/economy/ShopCharPanel.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/ui/RectTransform.h"
#include "game/core/PlayerData.h"
#include "game/core/SceneModelManager.h"
#include "game/economy/ShopDataManager.h"
#include "game/economy/ShopOwnItem.h"
#include "game/economy/ShopPanel.h"
#include "game/services/LocalizationManager.h"

namespace game {

void ShopCharPanel::ShowModel(int charId) {
    if (SceneModelManager* display = SceneModelManager::Instance(App())) {
        display->ShowModel(charId);
    }
}

void ShopCharPanel::OnOwnItemClicked(ShopOwnItem& item, const ShopItemData& itemData) {
    ShopCategoryPanel::OnOwnItemClicked(item, itemData);
    ShowModel(itemData.Id);
}

void ShopCharPanel::OnItemClicked(ShopItem& item, const ShopItemData& itemData) {
    ShopCategoryPanel::OnItemClicked(item, itemData);
    ShowModel(itemData.Id);
}

void ShopCharPanel::BuyItem(const ShopItemData& itemData) {
    // A balance equal to the price is enough: 500 buys an item at 500, while at 501 nothing is
    // granted or paid.
    if (PlayerData::Of(App()).Money() < itemData.Price) {
        return;
    }
    // Granted before the base call, whose refill must already find the item owned to move it into
    // the owned row.
    ShopDataManager::Of(App()).AddCharItemState(itemData.Id);
    ShopCategoryPanel::BuyItem(itemData);
}

bool ShopCharPanel::IsItemBought(int itemId) {
    return ShopDataManager::Of(App()).IsCharBought(itemId);
}

std::optional<std::vector<ShopItemData>> ShopCharPanel::GetShopItems() {
    // The catalogue pointer is null until the first Show, so the list is then taken from the data
    // manager.
    return ShopData() ? ShopData()->Characters() : ShopDataManager::Of(App()).GetShopData().Characters();
}

std::optional<ShopItemStateData> ShopCharPanel::GetOwnItemStateData(const ShopItemData& itemData) {
    return ShopDataManager::Of(App()).GetCharState(itemData.Id);
}

void ShopCharPanel::SetStartSelection() {
    const int current = PlayerData::Of(App()).CharacterIndex();
    const auto& pool = OwnItemsPull();
    const auto it = std::find_if(pool.begin(), pool.end(), [current](ShopOwnItem* slot) {
        return slot->IsInit() && slot->Data().Id == current;
    });
    // If the current character has no slot, nothing is selected and the row is not moved.
    if (it == pool.end()) {
        return;
    }
    OnOwnItemClicked(**it, (*it)->Data());
    if (engine::RectTransform* row = ContentHolderTop()) {
        // Shifts the row left by one cell width per slot before the selected one: at width 120,
        // index 3 gives x = -360.
        row->anchoredPosition = {-OwnCellWidth() * static_cast<float>(it - pool.begin()), 0.0f};
    }
}

bool ShopCharPanel::ShouldShowApplyButton() {
    // An owned character already in use needs no applying: with index 2 current, selecting 2 gives
    // false and selecting 5 gives true.
    return IsOwnItemSelected() && SelectedOwnItemData().Id != PlayerData::Of(App()).CharacterIndex();
}

void ShopCharPanel::ApplyItem(const ShopItemData& itemData) {
    PlayerData::Of(App()).SetCharacterIndex(itemData.Id);
}

void ShopCharPanel::SetApplyButtonText() {
    if (RootPanel()) {
        RootPanel()->SetApplyButtonText(LocalizationManager::Of(App()).GetText("Apply"));
    }
}

}  // namespace game
