/*
 * Shows a look by swapping an icon and a background sprite, and passes clicks on to the row it was
 * given. Configure supplies the paths, Awake or the first Show resolves the images, and Init binds
 * the row and the click.
 */
#include "game/social/VoiceChatButton.h"

#include <nlohmann/json.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Property.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/services/ButtonClickSound.h"
#include "game/ui/UiLinks.h"

namespace game {

void VoiceChatButton::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"normalIcon", _normalIcon},
                               {"activeIcon", _activeIcon},
                               {"mutedIcon", _mutedIcon},
                               {"normalBackgroundIcon", _normalBackgroundIcon},
                               {"mutedBackgroundIcon", _mutedBackgroundIcon},
                               {"buttonIconImage", _buttonIconImagePath},
                               {"buttonBackgroundImage", _buttonBackgroundImagePath}});
}

void VoiceChatButton::Awake() {
    // Added only when absent, so a button that already has the component does not get a second
    // one.
    if (!Object().GetComponent<ButtonClickSound>()) {
        Object().AddComponent<ButtonClickSound>();
    }
    LinkImages();
}

// A row is set up while its list may be hidden, before this button's Awake.
void VoiceChatButton::LinkImages() {
    if (_imagesLinked) {
        return;
    }
    // Set before the searches, so they run once even if they find nothing; Show then skips the
    // missing image. Configure must therefore come before the first Show.
    _imagesLinked = true;
    _buttonIconImage = FindLinkedComponent<engine::Image>(*this, _buttonIconImagePath);
    _buttonBackgroundImage = FindLinkedComponent<engine::Image>(*this, _buttonBackgroundImagePath);
}

engine::Button* VoiceChatButton::Btn() {
    if (!_btn) {
        _btn = Object().GetComponent<engine::Button>();
    }
    return _btn;
}

void VoiceChatButton::Init(IVoiceButtonRow& player) {
    // The row is kept as a bare pointer and must outlive the clicks sent to it.
    _playerEntry = &player;
    if (engine::Button* button = Btn()) {
        // Calling Init again for another row must not stack handlers. The clear is not limited to
        // this component's handler, so a listener that is meant to stay has to be added after
        // Init.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(this, [this] { OnClick(); });
    }
}

void VoiceChatButton::OnClick() {
    if (_playerEntry) {
        _playerEntry->OnVoiceButtonClicked();
    }
}

void VoiceChatButton::Enable(bool enable) {
    // Switches the whole object on or off, not just its response to clicks.
    Object().SetActive(enable);
}

void VoiceChatButton::Show(const std::string& icon, const std::string& background) {
    LinkImages();
    if (_buttonIconImage) {
        _buttonIconImage->sprite = icon;
    }
    if (_buttonBackgroundImage) {
        _buttonBackgroundImage->sprite = background;
    }
}

}  // namespace game
