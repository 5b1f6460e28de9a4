#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

// What a voice button acts for: the players list row whose mute toggle it is.
class IVoiceButtonRow {
public:
    virtual ~IVoiceButtonRow() = default;
    virtual void OnVoiceButtonClicked() = 0;
};

// The voice button of a players list row, in three looks: normal, active (the player is talking)
// and muted. Authored properties: the sprites "normalIcon", "activeIcon", "mutedIcon",
// "normalBackgroundIcon", "mutedBackgroundIcon"; the paths "buttonIconImage",
// "buttonBackgroundImage" of the images that show them.
class VoiceChatButton : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    void Init(IVoiceButtonRow& player);
    void OnClick();
    void SetNormal() { Show(_normalIcon, _normalBackgroundIcon); }
    void SetActive() { Show(_activeIcon, _normalBackgroundIcon); }
    void SetMuted() { Show(_mutedIcon, _mutedBackgroundIcon); }
    void Enable(bool enable);
    engine::Button* Btn();

protected:
    void Awake() override;  // the button clicks audibly

private:
    void Show(const std::string& icon, const std::string& background);
    void LinkImages();

    std::string _normalIcon, _activeIcon, _mutedIcon;
    std::string _normalBackgroundIcon, _mutedBackgroundIcon;
    std::string _buttonIconImagePath, _buttonBackgroundImagePath;
    engine::Image* _buttonIconImage = nullptr;
    engine::Image* _buttonBackgroundImage = nullptr;
    bool _imagesLinked = false;
    engine::Button* _btn = nullptr;  // on the same object, found on first use
    IVoiceButtonRow* _playerEntry = nullptr;
};

}  // namespace game
