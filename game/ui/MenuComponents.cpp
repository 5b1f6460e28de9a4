/*
 * Ties the type names used in templates to the component classes behind them. The engine's widgets
 * and the UI framework's components go into the same registry first, followed by the game's own
 * menus, panels and helpers.
 */
#include "game/ui/MenuComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UiComponents.h"
#include "game/ui/AvatarButton.h"
#include "game/ui/BuyConfirmationPanel.h"
#include "game/ui/CharacterPanel.h"
#include "game/ui/ConnectionNotice.h"
#include "game/ui/ControlsHint.h"
#include "game/ui/GameManager.h"
#include "game/ui/GameUIManager.h"
#include "game/ui/GlobalMenu.h"
#include "game/ui/LinkNotice.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/LobbyPanel.h"
#include "game/ui/LocationEntry.h"
#include "game/ui/LocationsViewManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/NicknamesManager.h"
#include "game/ui/NoConnectionPanel.h"
#include "game/ui/ProfilePanel.h"
#include "game/ui/RandomLocationButton.h"
#include "game/ui/SettingsPanel.h"
#include "game/ui/SimplePanel.h"
#include "game/ui/StartPanel.h"
#include "game/ui/UiFrameworkComponents.h"

namespace game {

void RegisterMenuComponents(engine::ComponentRegistry& registry) {
    // The widgets and panel types the menu templates are made of.
    engine::RegisterUiComponents(registry);
    RegisterUiFrameworkComponents(registry);
    // The string is what a template has to spell, independently of the class name: renaming the
    // class leaves templates working, changing the string does not.
    registry.Register<GlobalMenu>("GlobalMenu");
    // Inherits Configure from MenuBase, so its template properties take the "panels" list.
    registry.Register<MenuManager>("MenuManager");
    registry.Register<GameManager>("GameManager");
    registry.Register<ControlsHint>("ControlsHint");
    registry.Register<GameUIManager>("GameUIManager");
    registry.Register<StartPanel>("StartPanel");
    registry.Register<CharacterPanel>("CharacterPanel");
    registry.Register<AvatarButton>("AvatarButton");
    registry.Register<ProfilePanel>("ProfilePanel");
    registry.Register<SettingsPanel>("SettingsPanel");
    registry.Register<LoadingPanel>("LoadingPanel");
    registry.Register<LobbyPanel>("LobbyPanel");
    registry.Register<SimplePanel>("SimplePanel");
    // Registering creates no object. NicknamesManager::Instance finds one only after a scene
    // object carrying the component has woken, and the same goes for MenuManager and
    // LocationsViewManager.
    registry.Register<NicknamesManager>("NicknamesManager");
    // A plain Component and not a PanelBase, so a "panels" path cannot be resolved to it; a menu
    // needs a real panel at that path.
    registry.Register<NoConnectionPanel>("NoConnectionPanel");
    registry.Register<ConnectionNotice>("ConnectionNotice");
    registry.Register<LinkNotice>("LinkNotice");
    registry.Register<LocationEntry>("LocationEntry");
    registry.Register<RandomLocationButton>("RandomLocationButton");
    registry.Register<LocationsViewManager>("LocationsViewManager");
    registry.Register<BuyConfirmationPanel>("BuyConfirmationPanel");
}

}  // namespace game
