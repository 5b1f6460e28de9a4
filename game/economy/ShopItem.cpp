/*
 * Draws one item for sale and passes clicks on it to the owning panel. Init binds the slot to a
 * panel and an item, and Disable releases it, so the same slot can be filled again with other
 * data. UpdateView redraws everything from the stored item, the selection flag and the player's
 * current level and money. It runs on Init, on request and on each money change while the slot is
 * enabled.
 */
#include "game/economy/ShopItem.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiProperties.h"
#include "game/core/PlayerData.h"
#include "game/economy/ShopCategoryPanel.h"
#include "game/ui/UiLinks.h"

namespace game {

void ShopItem::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"icon", _iconPath},
                               {"priceBackground", _priceBackgroundPath},
                               {"priceIcon", _priceIconPath},
                               {"priceText", _priceTextPath},
                               {"reqLevelBlock", _reqLevelBlockPath},
                               {"reqLevelIcon", _reqLevelIconPath},
                               {"reqLevelText", _reqLevelTextPath},
                               {"backNormalColor", _backNormalColor, engine::ReadColor},
                               {"backSelectColor", _backSelectColor, engine::ReadColor},
                               {"priceNormalColor", _priceNormalColor, engine::ReadColor},
                               {"priceLockedColor", _priceLockedColor, engine::ReadColor},
                               {"reqLevelNormalColor", _reqLevelNormalColor, engine::ReadColor},
                               {"reqLevelLockedColor", _reqLevelLockedColor, engine::ReadColor},
                               {"priceNormalIcon", _priceNormalIcon},
                               {"priceLockedIcon", _priceLockedIcon},
                               {"priceBackNormalIcon", _priceBackNormalIcon},
                               {"priceBackLockedIcon", _priceBackLockedIcon},
                               {"reqLevelNormalIcon", _reqLevelNormalIcon},
                               {"reqLevelLockedIcon", _reqLevelLockedIcon}});
}

// Looks the parts up once. The flag is set before the lookups, so a part that is not found stays
// null and is not searched for again; that is why UpdateView tests each pointer before use.
void ShopItem::Resolve() {
    if (_isResolved) {
        return;
    }
    _isResolved = true;
    _itemIconImage = FindLinkedComponent<engine::Image>(*this, _iconPath);
    _backgroundImage = Object().GetComponent<engine::Image>();
    _priceBackgroundImage = FindLinkedComponent<engine::Image>(*this, _priceBackgroundPath);
    _priceIconImage = FindLinkedComponent<engine::Image>(*this, _priceIconPath);
    _priceTextField = FindLinkedComponent<engine::Text>(*this, _priceTextPath);
    _reqLevelBlock = FindLinked(*this, _reqLevelBlockPath);
    _reqLevelIconImage = FindLinkedComponent<engine::Image>(*this, _reqLevelIconPath);
    _reqLevelTextField = FindLinkedComponent<engine::Text>(*this, _reqLevelTextPath);
}

// The order matters: _isInit and the item data must be set before UpdateView, which returns early
// without the first and draws from the second. Calling Init again on a slot in use replaces its
// panel and item.
void ShopItem::Init(ShopCategoryPanel& panel, const ShopItemData& data) {
    _isInit = true;
    Object().SetActive(true);
    Resolve();
    _rootPanel = &panel;
    _shopItemData = data;
    if (_itemIconImage) {
        _itemIconImage->sprite = data.Icon;
    }
    UpdateView();
    if (auto* button = Object().GetComponent<engine::Button>()) {
        // Init can run many times on one slot; without this, each run would add a listener and one
        // click would be handled several times.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(this, [this] { OnClick(); });
    }
}

// Clears the selection so that the slot does not come back highlighted with its next item. With
// _isInit false, UpdateView does nothing until Init runs again; the old item data stays in place
// but is no longer drawn.
void ShopItem::Disable() {
    _isSelected = false;
    _isInit = false;
    Object().SetActive(false);
}

// Only stores the flag; the background keeps its colour until UpdateView or UpdateSelection is
// called.
void ShopItem::SetSelection(bool selected) {
    _isSelected = selected;
}

// Leaves the selection to the panel, which receives this slot and its item. The panel is null
// until the first Init, and a click is then ignored.
void ShopItem::OnClick() {
    if (_rootPanel) {
        _rootPanel->OnItemClicked(*this, _shopItemData);
    }
}

void ShopItem::OnEnable() {
    // The callback captures this, so the connection is held in a member and cut in OnDisable.
    _moneyChanged = PlayerData::Of(App()).MoneyChangedEvent.Subscribe([this] { UpdateView(); });
}

void ShopItem::OnDisable() {
    _moneyChanged.Disconnect();
}

void ShopItem::UpdateView() {
    // The subscription depends on the slot being enabled, not on Init, so a money change can
    // arrive while there is no item to draw.
    if (!_isInit) {
        return;
    }
    Resolve();
    const PlayerData& profile = PlayerData::Of(App());
    if (_backgroundImage) {
        _backgroundImage->color = _isSelected ? _backSelectColor : _backNormalColor;
    }
    // Both comparisons are strict: having exactly the required level or exactly the price is
    // enough.
    const bool levelLacking = profile.Level() < _shopItemData.RequiredLevel;
    const bool moneyLacking = profile.Money() < _shopItemData.Price;
    if (_reqLevelBlock) {
        // An item without a level requirement (0 or less) hides the whole block.
        _reqLevelBlock->SetActive(_shopItemData.RequiredLevel > 0);
    }
    if (_reqLevelTextField) {
        _reqLevelTextField->text = std::to_string(_shopItemData.RequiredLevel);
        _reqLevelTextField->color = levelLacking ? _reqLevelLockedColor : _reqLevelNormalColor;
    }
    if (_reqLevelIconImage) {
        _reqLevelIconImage->sprite = levelLacking ? _reqLevelLockedIcon : _reqLevelNormalIcon;
    }
    if (_priceTextField) {
        _priceTextField->text = std::to_string(_shopItemData.Price);
        _priceTextField->color = moneyLacking ? _priceLockedColor : _priceNormalColor;
    }
    if (_priceIconImage) {
        _priceIconImage->sprite = moneyLacking ? _priceLockedIcon : _priceNormalIcon;
    }
    if (_priceBackgroundImage) {
        // The background combines both conditions, while the price and level parts each follow
        // their own. At level 3 with 500 money, an item needing level 5 and costing 400 has a
        // normal price text, a locked level text and a locked price background.
        _priceBackgroundImage->sprite =
            levelLacking || moneyLacking ? _priceBackLockedIcon : _priceBackNormalIcon;
    }
}

}  // namespace game
