/*
 * Carries out the dialog's two choices. Both add a box to the profile and use RemoveBox to clear
 * the one in the location; opening also goes through AdsManager, which gets this panel as its
 * IShowAd, and brings up the roulette. Each choice is reported to analytics when that service
 * exists.
 */
#include "game/economy/LootboxDialogPanel.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "game/core/PlayerData.h"
#include "game/economy/Lootbox.h"
#include "game/economy/LootboxSpawner.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticManager.h"
#include "game/ui/GameManager.h"
#include "game/ui/GlobalMenu.h"
#include "game/ui/UiLinks.h"

namespace game {

void LootboxDialogPanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"takeButton", _takeButtonPath},
                               {"openButton", _openButtonPath},
                               {"closeButton", _closeButtonPath}});
}

void LootboxDialogPanel::Awake() {
    BindButton(*this, _takeButtonPath, [this] { TakeLootbox(); });
    BindButton(*this, _openButtonPath, [this] { OpenLootbox(); });
    // An empty path in the template means a dialog without a close button, so nothing is bound.
    if (!_closeButtonPath.empty()) {
        BindButton(*this, _closeButtonPath, [this] {
            if (GameManager* menu = GameManager::Instance(App())) {
                menu->HideLootboxPanel();
            }
        });
    }
}

// The spawner is reached through GameManager, so without one neither the timer nor the box is
// touched. When the spawner has no box, the timer is still reset.
void LootboxDialogPanel::RemoveBox() {
    GameManager* menu = GameManager::Instance(App());
    LootboxSpawner* spawner = menu ? menu->GetLootboxSpawner() : nullptr;
    if (spawner) {
        spawner->ResetTimer();
        if (Lootbox* box = spawner->GetLootbox()) {
            box->Destroy();
        }
    }
    if (menu) {
        menu->HideLootboxPanel();
    }
}

void LootboxDialogPanel::TakeLootbox() {
    RemoveBox();
    PlayerData& profile = PlayerData::Of(App());
    profile.SetLootboxes(profile.Lootboxes() + 1);
    // Hides the dialog directly as well, which also closes it when there is no GameManager to do
    // so.
    Hide();
    if (AnalyticManager* analytics = AnalyticManager::Instance(App())) {
        analytics->LootBoxInteraction("Take");
    }
}

void LootboxDialogPanel::ShowAd() {
    if (AdsManager* ads = AdsManager::Instance(App())) {
        ads->ShowRewardedVideo(*this);
    } else {
        OnAdShown();
    }
}

void LootboxDialogPanel::OnAdShown() {
    PlayerData& profile = PlayerData::Of(App());
    profile.SetLootboxes(profile.Lootboxes() + 1);
    if (GlobalMenu* overlay = GlobalMenu::Instance(App())) {
        overlay->ShowPanelOnTop("Roulette");
    }
    RemoveBox();
    Hide();
    if (AnalyticManager* analytics = AnalyticManager::Instance(App())) {
        analytics->LootBoxInteraction("Open");
    }
}

}  // namespace game
