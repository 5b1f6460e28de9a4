#pragma once

#include <string>

#include "game/ui/PanelBase.h"

namespace game {

// The overlay's "Lobby": the list of locations; its buttons open the character choice and the
// settings on top, and close it.
class LobbyPanel : public PanelBase {
public:
    void Configure(
        const nlohmann::json& properties) override;  // "characterButton", "settingsButton", "closeButton"

    void ChangeCharacter();
    void ShowSettings();

protected:
    void Awake() override;

private:
    std::string _characterButton = "CharacterButton";
    std::string _settingsButton = "SettingsButton";
    std::string _closeButton = "CloseButton";
};

}  // namespace game
