/*
 * Fills the main menu's first panel from the player's profile and leads on to the other panels.
 * Awake resolves the linked objects and binds one handler to each button; OnEnable refreshes the
 * texts, the shop mark and the character display, and OnDisable turns the character canvas off
 * again. The lobby and the settings are opened on the GlobalMenu overlay, while the character,
 * profile, shop and friends panels are asked of the MenuManager that owns this panel.
 */
#include "game/ui/StartPanel.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerData.h"
#include "game/core/SceneModelManager.h"
#include "game/ui/GlobalMenu.h"
#include "game/ui/MenuManager.h"
#include "game/ui/UiLinks.h"

namespace game {

void StartPanel::Configure(const nlohmann::json& p) {
    PanelBase::Configure(p);
    engine::ReadProperties(p, {{"nameText", _nameTextPath},
                               {"levelText", _levelTextPath},
                               {"selectCharCanvas", _selectCharCanvasPath},
                               {"shopNotification", _shopNotificationPath},
                               {"lobbyButton", _lobbyButton},
                               {"settingsButton", _settingsButton},
                               {"characterButton", _characterButton},
                               {"profileButton", _profileButton},
                               {"shopButton", _shopButton},
                               {"friendsButton", _friendsButton}});
}

void StartPanel::Awake() {
    PanelBase::Awake();
    if (engine::GameObject* o = FindLinked(*this, _nameTextPath)) {
        _nameText = o->GetComponent<engine::Text>();
    }
    if (engine::GameObject* o = FindLinked(*this, _levelTextPath)) {
        _levelText = o->GetComponent<engine::Text>();
    }
    // This path is empty by default, and FindLinked answers an empty path with null and no log
    // entry, so a menu without a character canvas is not reported as an error.
    _selectCharCanvas = FindLinked(*this, _selectCharCanvasPath);
    _shopNotification = FindLinked(*this, _shopNotificationPath);
    BindButton(*this, _lobbyButton, [this] { ShowLobby(); });
    BindButton(*this, _settingsButton, [this] { ShowSettings(); });
    BindButton(*this, _characterButton, [this] { ShowCharPanel(); });
    BindButton(*this, _profileButton, [this] { ShowProfile(); });
    BindButton(*this, _shopButton, [this] { ShowShop(); });
    BindButton(*this, _friendsButton, [this] { ShowFriends(); });
}

void StartPanel::OnEnable() {
    PanelBase::OnEnable();
    // Read at every enabling rather than once in Awake, so a name applied in another panel shows
    // when this one is enabled again.
    const PlayerData& profile = PlayerData::Of(App());
    if (_nameText) {
        _nameText->text = profile.PlayerName();
    }
    if (_levelText) {
        _levelText->text = std::to_string(profile.Level());
    }
    if (_selectCharCanvas) {
        _selectCharCanvas->SetActive(true);
    }
    if (_shopNotification) {
        // The mark is visible as long as the profile says the shop has not been opened.
        _shopNotification->SetActive(!profile.IsShopOpened());
    }
    // The character panel may have left another character on the display.
    if (SceneModelManager* display = SceneModelManager::Instance(App());
        display && !display->IsActualModelShown()) {
        // Called only when the display reports a different model, so returning with the right
        // character on show leaves it alone.
        display->ShowActualModel();
    }
}

void StartPanel::OnDisable() {
    if (_selectCharCanvas) {
        // FindLinked may have found the canvas outside this panel, where hiding the panel would
        // not hide it; it is therefore switched here, in step with OnEnable.
        _selectCharCanvas->SetActive(false);
    }
    PanelBase::OnDisable();
}

// Finds the owning menu as a MenuManager. The cast gives null both when the panel has no owner and
// when the owner is another kind of menu; either case is logged here, so callers just test the
// pointer and do nothing.
MenuManager* StartPanel::MainMenu() {
    auto* menu = dynamic_cast<MenuManager*>(Owner());
    if (!menu) {
        App().GetLog().Error("Can't show panel. Menu manager is NULL.");
    }
    return menu;
}

void StartPanel::ShowLobby() {
    // Unlike a missing MenuManager, a missing overlay is passed over without a log entry.
    if (GlobalMenu* overlay = GlobalMenu::Instance(App())) {
        overlay->ShowPanelOnTop("Lobby");
    }
}

void StartPanel::ShowSettings() {
    if (GlobalMenu* overlay = GlobalMenu::Instance(App())) {
        overlay->ShowPanelOnTop("Settings");
    }
}

void StartPanel::ShowCharPanel() {
    if (MenuManager* menu = MainMenu()) {
        menu->ShowCharacterPanel();
    }
}

void StartPanel::ShowProfile() {
    if (MenuManager* menu = MainMenu()) {
        menu->ShowProfilePanel();
    }
}

void StartPanel::ShowShop() {
    if (MenuManager* menu = MainMenu()) {
        menu->ShowShopPanel();
    }
}

void StartPanel::ShowFriends() {
    if (MenuManager* menu = MainMenu()) {
        menu->ShowFriendsList();
    }
}

}  // namespace game
