#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Names the menus, panels and lobby parts for templates: "GlobalMenu", "MenuManager",
// "GameManager", the panels ("StartPanel", "CharacterPanel", "ProfilePanel",
// "SettingsPanel", "LoadingPanel", "LobbyPanel", "SimplePanel"), "AvatarButton",
// "NicknamesManager", "NoConnectionPanel", "LocationEntry", "RandomLocationButton",
// "LocationsViewManager" and "BuyConfirmationPanel".
void RegisterMenuComponents(engine::ComponentRegistry& registry);

}  // namespace game
