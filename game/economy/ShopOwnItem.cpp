/*
 * Draws one owned item and passes clicks on it to the owning panel. Init fills the slot and
 * Disable empties it for reuse; the view depends only on the stored item and the selection flag.
 */
#include "game/economy/ShopOwnItem.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiProperties.h"
#include "game/economy/ShopCategoryPanel.h"
#include "game/ui/UiLinks.h"

namespace game {

void ShopOwnItem::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"icon", _iconPath},
                               {"backNormalColor", _backNormalColor, engine::ReadColor},
                               {"backSelectColor", _backSelectColor, engine::ReadColor}});
}

void ShopOwnItem::Resolve() {
    if (_isResolved) {
        return;
    }
    // Set before the lookups, so missing parts stay null and are not searched for on every Init.
    _isResolved = true;
    _iconImage = FindLinkedComponent<engine::Image>(*this, _iconPath);
    _backgroundImage = Object().GetComponent<engine::Image>();
}

// UpdateView comes last because it needs the item, the resolved images and _isInit set to true.
void ShopOwnItem::Init(ShopCategoryPanel& panel, const ShopItemData& data) {
    _rootPanel = &panel;
    _shopItemData = data;
    Object().SetActive(true);
    _isInit = true;
    Resolve();
    if (auto* button = Object().GetComponent<engine::Button>()) {
        // A reused slot still carries the listener of its previous Init, which would report the
        // click a second time.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(this, [this] { OnClick(); });
    }
    UpdateView();
}

void ShopOwnItem::Disable() {
    // Keeps the next item placed in this slot from starting out highlighted.
    _isSelected = false;
    _isInit = false;
    Object().SetActive(false);
}

// The colour does not change here; the caller follows up with UpdateSelection once the flags are
// set.
void ShopOwnItem::SetSelection(bool selected) {
    _isSelected = selected;
}

void ShopOwnItem::OnClick() {
    if (_rootPanel) {
        _rootPanel->OnOwnItemClicked(*this, _shopItemData);
    }
}

void ShopOwnItem::UpdateView() {
    if (!_isInit) {
        return;
    }
    if (_backgroundImage) {
        _backgroundImage->color = _isSelected ? _backSelectColor : _backNormalColor;
    }
    if (_iconImage) {
        _iconImage->sprite = _shopItemData.Icon;
    }
}

}  // namespace game
