/*
 * Decides which panel the player sees when the main menu starts and what follows it. Start leads
 * to the connection warning, the loading panel or the main panel; from then on hiding drives the
 * flow, from Loading through Privacy, if not yet accepted, to ShowSceneUI. The run flags belong to
 * the application's services, while the first-load mark read in ShowSceneUI is a separate one in
 * the player's profile.
 */
#include "game/ui/MenuManager.h"

#include "engine/app/Application.h"
#include "game/core/PlayerData.h"
#include "game/economy/ShopDataManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/GlobalMenu.h"
#include "game/ui/PanelBase.h"

namespace game {

MenuManager* MenuManager::Instance(engine::Application& app) {
    return app.Services().Get<MenuManager>();
}

MenuRunFlags& MenuManager::RunFlags(engine::Application& app) {
    return app.Services().Owned<MenuRunFlags>([] { return std::make_unique<MenuRunFlags>(); });
}

void MenuManager::Awake() {
    // Published before the base resolves the panels, so a panel's Init can already reach this menu
    // through Instance.
    App().Services().Set<MenuManager>(this);
    NetworkMenu::Awake();
}

void MenuManager::OnDestroy() {
    App().Services().Clear<MenuManager>(this);
    NetworkMenu::OnDestroy();
}

void MenuManager::Start() {
    GrantFreeCharacters();
    if (!App().Device().IsNetworkReachable()) {
        ShowConnectionWarning();
        // Leaves before the flags are read, so an offline start does not use up IsFirstLoad.
        return;
    }
    MenuRunFlags& flags = RunFlags(App());
    if (flags.IsFirstLoad) {
        flags.IsFirstLoad = false;
        ShowLoadingPanel();
        return;
    }
    ShowMainPanel();
    if (flags.IsShopFlag) {
        // Comes after the main panel, which the push freezes underneath; hiding the shop then
        // brings it back.
        ShowShopPanel();
        flags.IsShopFlag = false;
    }
    SoundManager::ForceUnMuteAll(App());
}

void MenuManager::GrantFreeCharacters() {
    ShopDataManager& shop = ShopDataManager::Of(App());
    const int current = PlayerData::Of(App()).CharacterIndex();
    if (!shop.IsCharBought(current)) {
        shop.AddCharItemState(current);
    }
    for (int id : FreeCharacters) {
        shop.AddCharItemState(id);
    }
}

void MenuManager::ShowConnectionWarning() {
    if (GlobalMenu* overlay = GlobalMenu::Instance(App())) {
        overlay->ShowConnectionPanel();
    }
}

void MenuManager::ShowFriendsList() {
    if (GlobalMenu* overlay = GlobalMenu::Instance(App())) {
        overlay->ShowPanelOnTop("Friends");
    }
}

void MenuManager::OnPanelHide(PanelBase& panel) {
    NetworkMenu::OnPanelHide(panel);
    PlayerData& profile = PlayerData::Of(App());
    if (panel.Name() == "Loading") {
        if (!profile.IsPrivacyPolicyAccepted()) {
            ShowPanel("Privacy");
            return;
        }
        ShowSceneUI();
    } else if (panel.Name() == "Privacy") {
        // Hiding the panel is what counts as acceptance. Close fires no event, so a panel closed
        // by a scene load records nothing.
        profile.SetIsPrivacyPolicyAccepted(true);
        ShowSceneUI();
    }
}

void MenuManager::ShowSceneUI() {
    if (!App().Device().IsNetworkReachable()) {
        ShowConnectionWarning();
    }
    PlayerData& profile = PlayerData::Of(App());
    const bool firstLoad = profile.IsFirstLoad();
    ShowMainPanel();
    if (firstLoad) {
        ShowProfilePanel();
        profile.SetIsFirstLoad(false);
    }
}

}  // namespace game
