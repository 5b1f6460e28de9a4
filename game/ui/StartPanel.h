#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "game/ui/PanelBase.h"

namespace engine {
class Text;
}

namespace game {

class MenuManager;

// The main menu's start panel ("Main"): the player's name and level, the shop badge, and the way
// to the lobby, the character choice, the profile, the shop, the friends and the settings.
class StartPanel : public PanelBase {
public:
    // Paths: "nameText", "levelText", "selectCharCanvas", "shopNotification", and the buttons
    // "lobbyButton", "settingsButton", "characterButton", "profileButton", "shopButton",
    // "friendsButton".
    void Configure(const nlohmann::json& properties) override;

    void ShowLobby();
    void ShowSettings();
    void ShowCharPanel();
    void ShowProfile();
    void ShowShop();
    void ShowFriends();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    MenuManager* MainMenu();

    std::string _nameTextPath = "Name";
    std::string _levelTextPath = "Level";
    std::string _selectCharCanvasPath;
    std::string _shopNotificationPath = "ShopButton/Notification";
    std::string _lobbyButton = "LobbyButton";
    std::string _settingsButton = "SettingsButton";
    std::string _characterButton = "CharacterButton";
    std::string _profileButton = "ProfileButton";
    std::string _shopButton = "ShopButton";
    std::string _friendsButton = "FriendsButton";
    engine::Ref<engine::Text> _nameText;
    engine::Ref<engine::Text> _levelText;
    engine::Ref<engine::GameObject> _selectCharCanvas;  // the 3D character display
    engine::Ref<engine::GameObject> _shopNotification;  // the mark on the shop button
};

}  // namespace game
