/*
 * Runs one grid of the picker, from filling its cells to closing it after a quiet spell. The first
 * Show collects and fills the items; later ones only activate the grid and restart the countdown.
 * The countdown and the close button both end in Hide, which asks the manager to close the whole
 * picker.
 */
#include "game/social/GridScrollPanel.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "game/social/GridItem.h"
#include "game/social/GridPanelsManager.h"
#include "game/ui/UiLinks.h"

namespace game {

void GridScrollPanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"contentHolder", _contentHolderPath},
                               {"closeButton", _closeButtonPath},
                               {"disableTime", _disableTime}});
}

void GridScrollPanel::Awake() {
    if (!_closeButtonPath.empty()) {
        BindButton(*this, _closeButtonPath, [this] { Hide(); });
    }
}

void GridScrollPanel::Show(int itemsCount, GridPanelsManager& manager) {
    // Only the first call's count and manager are used; later calls do not refill the cells.
    if (!_isInited) {
        _manager = &manager;
        CollectItems(itemsCount);
        _isInited = true;
    }
    Object().SetActive(true);
    ResetDisableTimer();
}

void GridScrollPanel::CollectItems(int itemsCount) {
    if (engine::GameObject* holder = Object().FindChild(_contentHolderPath)) {
        for (engine::Transform* child : holder->GetTransform().Children()) {
            if (auto* item = child->Owner().GetComponentInChildren<GridItem>(true)) {
                _gridItems.push_back(item);
            }
        }
    }
    // Stops at the smaller number: 12 items and 9 cells fill indices 0 to 8, 5 items fill 0 to 4.
    for (int i = 0; i < itemsCount && i < static_cast<int>(_gridItems.size()); ++i) {
        _gridItems[i]->Show(i, *this);
    }
}

void GridScrollPanel::Hide() {
    if (_manager) {
        _manager->HidePanels();
    }
}

// Hiding the grid stops these steps, so a grid shown again counts from the start.
void GridScrollPanel::FixedUpdate(float dt) {
    // The step that uses up the time still returns: with 0.01 left and a step of 0.02 the timer
    // becomes -0.01, and the next step closes the picker.
    if (_timer > 0) {
        _timer -= dt;
        return;
    }
    Hide();
}

}  // namespace game
