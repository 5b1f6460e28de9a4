/*
 * Connects the common tab behaviour to locations: selecting a slot, owned or for sale, also shows
 * that location in the view, and hiding the tab turns the view off. Ownership is read from and
 * written to ShopDataManager, and applying an owned location asks the network manager to join or
 * create it. The view, network and analytics managers may each be absent, and that step is then
 * skipped.
 */
#include "game/economy/ShopLocationPanel.h"

#include "engine/app/Application.h"
#include "game/core/PlayerData.h"
#include "game/economy/ShopDataManager.h"
#include "game/economy/ShopOwnItem.h"
#include "game/economy/ShopPanel.h"
#include "game/net/NetworkManager.h"
#include "game/services/AnalyticManager.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/LocationsViewManager.h"

namespace game {

void ShopLocationPanel::ShowLocation(int id) {
    if (LocationsViewManager* view = LocationsViewManager::Instance(App())) {
        view->ShowLocation(id);
    }
}

void ShopLocationPanel::Hide() {
    ShopCategoryPanel::Hide();
    if (LocationsViewManager* view = LocationsViewManager::Instance(App())) {
        view->Disable();
    }
}

// The base class handles the click first; the picture is then switched to the same item.
void ShopLocationPanel::OnOwnItemClicked(ShopOwnItem& item, const ShopItemData& itemData) {
    ShopCategoryPanel::OnOwnItemClicked(item, itemData);
    ShowLocation(itemData.Id);
}

void ShopLocationPanel::OnItemClicked(ShopItem& item, const ShopItemData& itemData) {
    ShopCategoryPanel::OnItemClicked(item, itemData);
    ShowLocation(itemData.Id);
}

void ShopLocationPanel::BuyItem(const ShopItemData& itemData) {
    // Checks the money again before ownership is granted, whoever the caller is. The required
    // level is not checked here; ShopPanel does that before it calls BuyItem.
    if (PlayerData::Of(App()).Money() < itemData.Price) {
        return;
    }
    // Ownership is stored before the base BuyItem runs, so IsItemBought is already true for this
    // id by then.
    ShopDataManager::Of(App()).AddLocationItemState(itemData.Id);
    if (AnalyticManager* analytics = AnalyticManager::Instance(App())) {
        analytics->LocationPurchase(itemData.Id, "Shop");
    }
    ShopCategoryPanel::BuyItem(itemData);
}

bool ShopLocationPanel::IsItemBought(int itemId) {
    return ShopDataManager::Of(App()).IsLocationBought(itemId);
}

std::optional<std::vector<ShopItemData>> ShopLocationPanel::GetShopItems() {
    // Prefers the catalogue this panel was given and falls back to the manager's; either way the
    // caller receives its own copy of the list.
    return ShopData() ? ShopData()->Locations() : ShopDataManager::Of(App()).GetShopData().Locations();
}

std::optional<ShopItemStateData> ShopLocationPanel::GetOwnItemStateData(const ShopItemData& itemData) {
    return ShopDataManager::Of(App()).GetLocationState(itemData.Id);
}

void ShopLocationPanel::SetStartSelection() {
    const auto& pool = OwnItemsPull();
    // Goes through the click handler, so the initial selection also shows the picture. An empty
    // pool or an unused first slot leaves nothing selected by this call.
    if (!pool.empty() && pool.front()->IsInit()) {
        OnOwnItemClicked(*pool.front(), pool.front()->Data());
    }
}

void ShopLocationPanel::ApplyItem(const ShopItemData& itemData) {
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        net->JoinOrCreateLocation(itemData.Id);
    }
}

void ShopLocationPanel::SetApplyButtonText() {
    // "Start" is the key looked up in the localisation, not the text shown directly.
    if (RootPanel()) {
        RootPanel()->SetApplyButtonText(LocalizationManager::Of(App()).GetText("Start"));
    }
}

}  // namespace game
