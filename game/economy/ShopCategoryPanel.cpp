/*
 * Splits a shop category into goods for sale and goods owned, and shows both in slots that already
 * exist in the scene. Show fills the slots, then picks the start selection, paints the tab and
 * sets the button text; the virtual steps supply the items, the ownership test and the state that
 * orders the owned row. Slots report clicks back here, and a purchase refills both lists and then
 * selects the new item as if it had been clicked.
 */
#include "game/economy/ShopCategoryPanel.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiProperties.h"
#include "game/core/PlayerData.h"
#include "game/economy/ShopItem.h"
#include "game/economy/ShopOwnItem.h"
#include "game/economy/ShopPanel.h"
#include "game/ui/UiLinks.h"

namespace game {

void ShopCategoryPanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"contentHolderTop", _contentHolderTopPath},
                               {"itemsHolder", _itemsHolderPath},
                               {"tabButton", _tabButtonPath},
                               {"tabActiveColor", _tabActiveColor, engine::ReadColor},
                               {"tabNormalColor", _tabNormalColor, engine::ReadColor}});
}

void ShopCategoryPanel::ResolvePools() {
    if (_isResolved) {
        return;
    }
    // The pools are gathered once and kept as raw pointers, so slots added below the holders later
    // would not be used.
    _isResolved = true;
    _contentHolderTop = FindLinked(*this, _contentHolderTopPath);
    if (engine::GameObject* holder = FindLinked(*this, _itemsHolderPath)) {
        holder->GetComponentsInChildren(_itemsPull, true);
    }
    if (_contentHolderTop) {
        _contentHolderTop->GetComponentsInChildren(_ownItemsPull, true);
    }
}

engine::RectTransform* ShopCategoryPanel::ContentHolderTop() {
    ResolvePools();
    return _contentHolderTop ? _contentHolderTop->GetComponent<engine::RectTransform>() : nullptr;
}

float ShopCategoryPanel::OwnCellWidth() {
    ResolvePools();
    auto* grid = _contentHolderTop ? _contentHolderTop->GetComponent<engine::GridLayoutGroup>() : nullptr;
    // Without a row or grid the width is 0, which leaves a scroll offset computed from it at 0.
    return grid ? grid->cellSize.x : 0.0f;
}

void ShopCategoryPanel::Show(ShopPanel& panel, const ShopInfo& shopData) {
    Object().SetActive(true);
    ResolvePools();
    _rootPanel = &panel;
    // Both pointers are stored before the steps below, because overrides read the catalogue
    // through ShopData and a start selection reaches the root panel.
    _shopData = &shopData;
    PopulateItems();
    // Needs the filled slots: an override looks for its current item among the owned ones.
    SetStartSelection();
    PaintTabButton(true);
    SetApplyButtonText();
}

void ShopCategoryPanel::Hide() {
    Object().SetActive(false);
    PaintTabButton(false);
}

void ShopCategoryPanel::PaintTabButton(bool active) {
    if (auto* image = FindLinkedComponent<engine::Image>(*this, _tabButtonPath)) {
        image->color = active ? _tabActiveColor : _tabNormalColor;
    }
}

void ShopCategoryPanel::PopulateItems() {
    // No answer counts as an empty list, so both pools end up blank.
    std::vector<ShopItemData> items = GetShopItems().value_or(std::vector<ShopItemData>{});
    // Stable, so equal prices keep their catalogue order: 300, 100, 100 becomes the two 100s as
    // listed, then 300.
    std::stable_sort(items.begin(), items.end(),
                     [](const ShopItemData& a, const ShopItemData& b) { return a.Price < b.Price; });
    // Every slot is cleared first, or a shorter list would leave old goods in the slots behind it.
    for (ShopItem* slot : _itemsPull) {
        slot->Disable();
    }
    std::vector<ShopItemData> owned;
    std::size_t next = 0;
    for (const ShopItemData& entry : items) {
        // Ownership is tested before the reserved ids, so a reserved item appears once owned but
        // is not offered for sale. When the pool is full the loop still runs on, since later
        // entries may be owned: with 10 unsold items and 8 slots, the 8 cheapest show.
        if (IsItemBought(entry.Id)) {
            owned.push_back(entry);
        } else if (!ShopInfo::IsReservedId(entry.Id) && next < _itemsPull.size()) {
            _itemsPull[next++]->Init(*this, entry);
        }
    }
    PopulateOwnItems(std::move(owned));
}

void ShopCategoryPanel::PopulateOwnItems(std::vector<ShopItemData> ownItems) {
    for (ShopOwnItem* slot : _ownItemsPull) {
        slot->Disable();
    }
    const auto rank = [this](const ShopItemData& entry) {
        const auto state = GetOwnItemStateData(entry);
        // An item without a state counts as rank 0. Ranks 1, 3, 2 are shown as 3, 2, 1.
        return state ? state->BoughtRank : 0;
    };
    std::stable_sort(ownItems.begin(), ownItems.end(),
                     [&rank](const ShopItemData& a, const ShopItemData& b) { return rank(a) > rank(b); });
    // Owned items beyond the pool are left out, and after the sort these are the ones with the
    // lowest ranks.
    for (std::size_t i = 0; i < std::min(ownItems.size(), _ownItemsPull.size()); ++i) {
        _ownItemsPull[i]->Init(*this, ownItems[i]);
    }
}

void ShopCategoryPanel::DeselectAllItems() {
    for (ShopItem* slot : _itemsPull) {
        slot->SetSelection(false);
        slot->UpdateSelection();
    }
}

void ShopCategoryPanel::DeselectAllOwnItems() {
    // Only the flag is cleared; _selectedOwnItemData keeps the last item, so the flag must be
    // checked before that data is used.
    _isOwnItemSelected = false;
    for (ShopOwnItem* slot : _ownItemsPull) {
        slot->SetSelection(false);
        slot->UpdateSelection();
    }
}

void ShopCategoryPanel::OnItemClicked(ShopItem& item, const ShopItemData& itemData) {
    for (ShopItem* slot : _itemsPull) {
        // Comparing addresses selects the clicked slot and deselects the rest in one pass.
        slot->SetSelection(slot == &item);
        slot->UpdateSelection();
    }
    DeselectAllOwnItems();
    if (_rootPanel) {
        _rootPanel->OnItemClicked(itemData);
    }
}

void ShopCategoryPanel::OnOwnItemClicked(ShopOwnItem& item, const ShopItemData& itemData) {
    _selectedOwnItemData = itemData;
    _isOwnItemSelected = true;
    if (_rootPanel) {
        _rootPanel->DeselectAllItems();
    }
    for (ShopOwnItem* slot : _ownItemsPull) {
        slot->SetSelection(slot == &item);
        slot->UpdateSelection();
    }
}

void ShopCategoryPanel::OnApplyButtonClicked() {
    if (!_isOwnItemSelected) {
        return;
    }
    ApplyItem(_selectedOwnItemData);
    if (_rootPanel) {
        _rootPanel->ShowApplyButton(false);
    }
}

void ShopCategoryPanel::BuyItem(const ShopItemData& itemData) {
    PlayerData& profile = PlayerData::Of(App());
    // The balance is not checked here, so an override must do that, and grant the item, before
    // calling this.
    profile.SetMoney(profile.Money() - itemData.Price);
    if (_rootPanel) {
        _rootPanel->DeselectAllItems();
    }
    // Asks IsItemBought again: an item not yet granted would stay among those for sale.
    PopulateItems();
    const auto it = std::find_if(_ownItemsPull.begin(), _ownItemsPull.end(), [&itemData](ShopOwnItem* slot) {
        // IsInit comes first so that the data of an empty slot is not read.
        return slot->IsInit() && slot->Data().Id == itemData.Id;
    });
    // Reached when the item was not granted or found no slot; the price stays paid and only the
    // selection is skipped.
    if (it == _ownItemsPull.end()) {
        App().GetLog().Error(engine::Format("Can't find bought item {0}.", itemData.Id));
        return;
    }
    // A virtual call, so the override's additions, such as showing the character's model, also run
    // after a purchase.
    OnOwnItemClicked(**it, itemData);
}

bool ShopCategoryPanel::IsItemBought(int) {
    App().GetLog().Error("Method IsItemBought should be overriden.");
    return false;
}

std::optional<std::vector<ShopItemData>> ShopCategoryPanel::GetShopItems() {
    App().GetLog().Error("Method GetShopItems should be overriden.");
    return std::nullopt;
}

std::optional<ShopItemStateData> ShopCategoryPanel::GetOwnItemStateData(const ShopItemData&) {
    App().GetLog().Error("Method GetOwnItemStateData should be overriden.");
    return std::nullopt;
}

}  // namespace game
