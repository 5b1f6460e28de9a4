/*
 * Runs the lootbox display of the main menu. CheckLootboxes matches the box models, the open
 * button and the character beside them to the number of boxes stored in PlayerData. GetLootbox and
 * HideLootBox play the arrival and removal of a single box after short delays, and a watched
 * advertisement opens that box and then brings up the roulette.
 */
#include "game/economy/LootboxManager.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "game/core/PlayerData.h"
#include "game/economy/LootBoxCharacterViewManager.h"
#include "game/economy/LootboxView.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticManager.h"
#include "game/ui/GlobalMenu.h"
#include "game/ui/MenuManager.h"
#include "game/ui/UiLinks.h"

namespace game {

LootboxManager* LootboxManager::Instance(engine::Application& app) {
    return app.Services().Get<LootboxManager>();
}

void LootboxManager::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"showPanelButton", _showPanelButtonPath},
                               {"openLootboxBtn", _openButtonPath},
                               {"openLootboxBtnSpace", _openButtonSpacePath},
                               {"lootboxes", _lootboxPaths},
                               {"lootbox", _lootboxPath},
                               {"mainLootbox", _mainLootboxPath},
                               {"charViewManager", _charViewManagerPath}});
}

// Gives null for an empty name, an unknown object or one without a LootboxView, so callers need a
// single test.
LootboxView* LootboxManager::ViewNamed(const std::string& name) {
    engine::GameObject* object = name.empty() ? nullptr : App().Find(name);
    return object ? object->GetComponent<LootboxView>() : nullptr;
}

void LootboxManager::Awake() {
    App().Services().Set<LootboxManager>(this);
    openLootboxBtn = FindLinked(*this, _openButtonPath);
    openLootboxBtnSpace = FindLinked(*this, _openButtonSpacePath);
    // The buttons are optional: an empty path leaves the button unbound.
    if (!_openButtonPath.empty()) {
        BindButton(*this, _openButtonPath, [this] { OpenLootbox(); });
    }
    if (!_showPanelButtonPath.empty()) {
        BindButton(*this, _showPanelButtonPath, [this] {
            if (MenuManager* menu = MenuManager::Instance(App())) {
                menu->ShowLootboxPanel();
            }
        });
    }
}

void LootboxManager::OnDestroy() {
    App().Services().Clear<LootboxManager>(this);
}

// The box models stand in the scene after the menu: they are found once everything is built.
void LootboxManager::Start() {
    for (const std::string& name : _lootboxPaths) {
        if (LootboxView* view = ViewNamed(name)) {
            lootboxes.emplace_back(view);
        }
    }
    lootbox = ViewNamed(_lootboxPath);
    mainLootbox = ViewNamed(_mainLootboxPath);
    if (engine::GameObject* o = _charViewManagerPath.empty() ? nullptr : App().Find(_charViewManagerPath)) {
        _charViewManager = o->GetComponent<LootBoxCharacterViewManager>();
    }
    // Everything is hidden first, so CheckLootboxes below starts from a known state and shows just
    // the boxes the player has.
    for (const auto& view : lootboxes) {
        if (view) {
            view->Hide();
        }
    }
    for (LootboxView* view : {mainLootbox.Get(), lootbox.Get()}) {
        if (view) {
            view->Hide();
        }
    }
    CheckLootboxes();
}

void LootboxManager::CheckLootboxes() {
    const int stored = PlayerData::Of(App()).Lootboxes();
    const bool any = stored > 0;
    // With 2 boxes stored and 5 models, models 0 and 1 show and the rest hide. A stored count
    // above the number of models simply shows them all.
    for (std::size_t i = 0; i < lootboxes.size(); ++i) {
        if (LootboxView* view = lootboxes[i].Get()) {
            static_cast<int>(i) < stored ? view->Show() : view->Hide();
        }
    }
    for (const auto* part : {&openLootboxBtn, &openLootboxBtnSpace}) {
        if (*part) {
            (*part)->SetActive(any);
        }
    }
    // With boxes in store, each call draws the character anew, so it can change whenever the boxes
    // are checked.
    if (_charViewManager) {
        _charViewManager->Show(any);
    }
}

// Returns at once; the box appears half a second later, from the routine.
void LootboxManager::GetLootbox() {
    StartRoutine(FallLater());
}

void LootboxManager::HideLootBox() {
    StartRoutine(HideLater());
}

engine::Routine LootboxManager::FallLater() {
    co_await engine::WaitSeconds{0.5f};
    // Tested after the wait, not before it, because the scene can change in the meantime.
    if (lootbox) {
        // The view is shown before its fall starts, and in HideLater it is closed before it is
        // hidden.
        lootbox->Show();
        lootbox->Fall();
    }
}

engine::Routine LootboxManager::HideLater() {
    co_await engine::WaitSeconds{0.2f};
    if (lootbox) {
        lootbox->Close();
        lootbox->Hide();
    }
}

void LootboxManager::ShowAd() {
    // Without an ads manager nothing opens, unlike LootboxDialogPanel, which then opens its box
    // straight away.
    if (AdsManager* ads = AdsManager::Instance(App())) {
        ads->ShowRewardedVideo(*this);
    }
}

void LootboxManager::OnAdShown() {
    // The stored count is left alone here, whereas LootboxDialogPanel adds its box first: that box
    // comes from the location and is not yet in the count.
    if (lootbox) {
        lootbox->Open();
    }
    StartRoutine(RouletteLater());
    if (AnalyticManager* analytics = AnalyticManager::Instance(App())) {
        analytics->LootBoxInteraction("Open");
    }
}

engine::Routine LootboxManager::RouletteLater() {
    // Leaves the box half a second to open before the roulette covers the menu.
    co_await engine::WaitSeconds{0.5f};
    if (GlobalMenu* overlay = GlobalMenu::Instance(App())) {
        overlay->ShowPanelOnTop("Roulette");
    }
}

}  // namespace game
