/*
 * Shows one character's portrait and reports clicks and width changes to its host panel. Awake
 * resolves the images and hooks both events; Init then supplies the index and panel. Select and
 * Deselect keep the background colour and the IsSelect flag together.
 */
#include "game/ui/AvatarButton.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiProperties.h"
#include "game/effects/LayoutElementFixedAspect.h"
#include "game/ui/CharacterPanel.h"
#include "game/ui/UiLinks.h"

namespace game {

void AvatarButton::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"charImage", _charImagePath},
                               {"backgroundImage", _backgroundImagePath},
                               {"selectColor", _selectColor, engine::ReadColor},
                               {"normalColor", _normalColor, engine::ReadColor}});
}

void AvatarButton::Awake() {
    if (engine::GameObject* o = FindLinked(*this, _charImagePath)) {
        _charImage = o->GetComponent<engine::Image>();
    }
    // Without a path the button's own image serves as background; the lookup below replaces it if
    // it finds an object. With neither, the colour changes are skipped.
    _backgroundImage = _backgroundImagePath.empty() ? Object().GetComponent<engine::Image>() : nullptr;
    if (engine::GameObject* o = FindLinked(*this, _backgroundImagePath)) {
        _backgroundImage = o->GetComponent<engine::Image>();
    }
    if (auto* button = Object().GetComponent<engine::Button>()) {
        button->onClick.AddListener(this, [this] { Select(); });
    }
    if (auto* element = Object().GetComponent<LayoutElementFixedAspect>()) {
        _widthChanged = element->WidthChangedEvent.Subscribe([this](float width) {
            // A width may be reported before Init has set the panel; it is then logged and
            // dropped.
            if (!_hostPanel) {
                App().GetLog().Error("no host panel");
                return;
            }
            _hostPanel->OnElementTransformSet(width);
        });
    }
}

void AvatarButton::Init(int charIndex, CharacterPanel& hostPanel) {
    _charIndex = charIndex;
    _hostPanel = &hostPanel;
    // The portrait is set only here, so Awake must have resolved the image first.
    if (_charImage) {
        _charImage->sprite = hostPanel.PortraitOf(charIndex);
    }
}

void AvatarButton::Select() {
    if (!_hostPanel) {
        App().GetLog().Error("no host panel");
        return;
    }
    // The panel is told before this button marks itself, so if it deselects buttons during the
    // call, even this one, the clicked button still ends up selected.
    _hostPanel->OnButtonClicked(*this, _charIndex);
    if (_backgroundImage) {
        _backgroundImage->color = _selectColor;
    }
    IsSelect = true;
}

void AvatarButton::Deselect() {
    if (_backgroundImage) {
        _backgroundImage->color = _normalColor;
    }
    IsSelect = false;
}

}  // namespace game
