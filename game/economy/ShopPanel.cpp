/*
 * Runs the shop window: it switches between category tabs, remembers the item chosen for purchase
 * and decides whether the buy block or the apply button is visible. Awake resolves the tabs and
 * buttons, Show opens the first tab, and later clicks arrive either from the tab buttons or
 * through OnItemClicked. Level and money are checked here before a purchase is handed to the
 * active tab, which carries it out. Changes of selection or tab end in UpdateBuyBlock, so the two
 * controls follow _isItemSelected.
 */
#include "game/economy/ShopPanel.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerData.h"
#include "game/economy/ShopCategoryPanel.h"
#include "game/economy/ShopDataManager.h"
#include "game/ui/GlobalMenu.h"
#include "game/ui/MenuManager.h"
#include "game/ui/UiLinks.h"
#include "game/world/CamPositionController.h"

namespace game {

void ShopPanel::Configure(const nlohmann::json& p) {
    PanelBase::Configure(p);
    engine::ReadProperties(p, {{"panels", _panelPaths},
                               {"tabButtons", _tabButtonPaths},
                               {"buyBlock", _buyBlockPath},
                               {"buyButton", _buyButtonPath},
                               {"priceText", _priceTextPath},
                               {"applyButtonBlock", _applyButtonBlockPath},
                               {"applyButton", _applyButtonPath},
                               {"applyButtonText", _applyButtonTextPath},
                               {"closeButton", _closeButtonPath}});
}

void ShopPanel::Awake() {
    PanelBase::Awake();
    for (const std::string& path : _panelPaths) {
        if (auto* tab = FindLinkedComponent<ShopCategoryPanel>(*this, path)) {
            _panels.push_back(tab);
        }
    }
    // Button i opens _panels[i], so both path lists must be in the same order and every panel path
    // has to resolve to a tab. The lambda copies i, because the loop variable is gone by the time
    // of the click.
    for (std::size_t i = 0; i < _tabButtonPaths.size(); ++i) {
        BindButton(*this, _tabButtonPaths[i], [this, i] { OnPanelButtonClicked(static_cast<int>(i)); });
    }
    _buyBlock = FindLinked(*this, _buyBlockPath);
    _priceText = FindLinkedComponent<engine::Text>(*this, _priceTextPath);
    _applyButtonBlock = FindLinked(*this, _applyButtonBlockPath);
    _applyButtonText = FindLinkedComponent<engine::Text>(*this, _applyButtonTextPath);
    BindButton(*this, _buyButtonPath, [this] { OnBuyButtonClicked(); });
    BindButton(*this, _applyButtonPath, [this] { OnApplyButtonClicked(); });
    // The close button is optional: an empty path means that none is bound.
    if (!_closeButtonPath.empty()) {
        BindButton(*this, _closeButtonPath, [this] { Hide(); });
    }
}

// The camera follows the enabled state of the panel: it goes to the shop position here and back to
// the default one in OnDisable.
void ShopPanel::OnEnable() {
    PanelBase::OnEnable();
    if (CamPositionController* camera = CamPositionController::Instance(App())) {
        camera->SetShopPosition();
    }
}

void ShopPanel::OnDisable() {
    if (CamPositionController* camera = CamPositionController::Instance(App())) {
        camera->SetDefaultPosition();
    }
    PanelBase::OnDisable();
}

void ShopPanel::Show() {
    PanelBase::Show();
    // Opening the shop starts at the first tab, whichever one was active before.
    ShowCategoryPanel(0);
    PlayerData::Of(App()).SetIsShopOpened(true);
}

void ShopPanel::ShowCategoryPanel(int index) {
    const ShopInfo& catalogue = ShopDataManager::Of(App()).GetShopData();
    // Drops the choice made in the previous tab; otherwise the buy button could pass that item to
    // the newly opened one.
    _isItemSelected = false;
    for (std::size_t i = 0; i < _panels.size(); ++i) {
        if (static_cast<int>(i) != index) {
            // The other tabs are hidden before the new one is shown, because hiding can switch off
            // something shared: ShopLocationPanel::Hide disables the location view.
            _panels[i]->Hide();
        }
    }
    if (index >= 0 && index < static_cast<int>(_panels.size())) {
        _activePanel = _panels[static_cast<std::size_t>(index)];
        _activePanel->Show(*this, catalogue);
    }
    // Comes after the tab's Show, since the apply button depends on what the tab reports once it
    // is shown.
    UpdateBuyBlock();
}

void ShopPanel::OnItemClicked(const ShopItemData& itemData) {
    // Keeps a copy, so the pending purchase does not depend on the slot that was clicked.
    _selectedItem = itemData;
    _isItemSelected = true;
    UpdateBuyBlock();
}

// Level is tested before money, so a player who lacks both sees only the level message. For an
// item that needs level 3 and costs 100, a player at level 2 with 50 gets the no-level panel, and
// at level 3 with 50 the no-money panel.
void ShopPanel::OnBuyButtonClicked() {
    if (!_isItemSelected || !_activePanel) {
        return;
    }
    const PlayerData& profile = PlayerData::Of(App());
    if (profile.Level() < _selectedItem.RequiredLevel) {
        ShowNoLevelPanel();
        return;
    }
    if (profile.Money() < _selectedItem.Price) {
        ShowNoMoneyPanel();
        return;
    }
    _activePanel->BuyItem(_selectedItem);
}

void ShopPanel::OnApplyButtonClicked() {
    if (_activePanel) {
        _activePanel->OnApplyButtonClicked();
    }
}

// The flag is cleared first, so that the final UpdateBuyBlock hides the buy block and lets the
// active tab decide about the apply button.
void ShopPanel::DeselectAllItems() {
    _isItemSelected = false;
    if (_activePanel) {
        _activePanel->DeselectAllItems();
    }
    UpdateBuyBlock();
}

// The buy block and the apply button exclude each other. A chosen item for sale shows its price
// and hides the button; without one, the button appears only if there is an active tab and it asks
// for it.
void ShopPanel::UpdateBuyBlock() {
    if (_isItemSelected) {
        ShowApplyButton(false);
        SetShown(_buyBlock, true);
        if (_priceText) {
            _priceText->text = std::to_string(_selectedItem.Price);
        }
        return;
    }
    SetShown(_buyBlock, false);
    ShowApplyButton(_activePanel && _activePanel->ShouldShowApplyButton());
}

void ShopPanel::ShowApplyButton(bool show) {
    // Refuses to show the button beside the buy block even when called from elsewhere; a request
    // to hide it still goes through.
    if (_isItemSelected && show) {
        return;
    }
    SetShown(_applyButtonBlock, show);
}

void ShopPanel::SetApplyButtonText(const std::string& text) {
    if (_applyButtonText) {
        _applyButtonText->text = text;
    }
}

void ShopPanel::ShowNoLevelPanel() {
    GlobalMenu* overlay = GlobalMenu::Instance(App());
    // The message is shown only if this panel's owner is a MenuManager; any other owner, or none,
    // is logged as an error. A missing overlay is passed over silently.
    if (!dynamic_cast<MenuManager*>(Owner())) {
        App().GetLog().Error("Can't show panel. Menu manager is NULL.");
        return;
    }
    if (overlay) {
        overlay->ShowNoLevelPanel(true);
    }
}

// Uses the same owner and overlay checks as ShowNoLevelPanel, for a price above the player's
// money.
void ShopPanel::ShowNoMoneyPanel() {
    GlobalMenu* overlay = GlobalMenu::Instance(App());
    if (!dynamic_cast<MenuManager*>(Owner())) {
        App().GetLog().Error("Can't show panel. Menu manager is NULL.");
        return;
    }
    if (overlay) {
        overlay->ShowNoMoneyPanel(true);
    }
}

void ShopPanel::SetShown(const engine::Ref<engine::GameObject>& object, bool show) {
    // A block that was not found in Awake leaves an empty reference, and the request is then
    // ignored.
    if (object) {
        object->SetActive(show);
    }
}

}  // namespace game
