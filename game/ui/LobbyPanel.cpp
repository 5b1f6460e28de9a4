/*
 * Binds the lobby's three buttons and asks the overlay menu to open the character choice or the
 * settings by name on top. Configure and Awake run the PanelBase versions before their own work.
 */
#include "game/ui/LobbyPanel.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "game/ui/GlobalMenu.h"
#include "game/ui/UiLinks.h"

namespace game {

void LobbyPanel::Configure(const nlohmann::json& p) {
    PanelBase::Configure(p);
    engine::ReadProperties(p, {{"characterButton", _characterButton},
                               {"settingsButton", _settingsButton},
                               {"closeButton", _closeButton}});
}

void LobbyPanel::Awake() {
    PanelBase::Awake();
    BindButton(*this, _characterButton, [this] { ChangeCharacter(); });
    BindButton(*this, _settingsButton, [this] { ShowSettings(); });
    BindButton(*this, _closeButton, [this] { Hide(); });
}

// Does not hide the lobby itself; with no GlobalMenu registered, the press does nothing.
void LobbyPanel::ChangeCharacter() {
    if (GlobalMenu* overlay = GlobalMenu::Instance(App())) {
        overlay->ShowPanelOnTop("Character");
    }
}

void LobbyPanel::ShowSettings() {
    if (GlobalMenu* overlay = GlobalMenu::Instance(App())) {
        overlay->ShowPanelOnTop("Settings");
    }
}

}  // namespace game
