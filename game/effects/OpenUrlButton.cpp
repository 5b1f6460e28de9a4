/*
 * Links a press on the object's Button to LinkOpener. The listener set in Awake calls the virtual
 * OpenUrl, so the variant changes only which address is opened and inherits the rest.
 */
#include "game/effects/OpenUrlButton.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Property.h"
#include "engine/ui/Button.h"
#include "game/services/LinkOpener.h"
#include "game/services/LocalizationManager.h"

namespace game {

void OpenUrlButton::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"url", _url}});
}

engine::Button* OpenUrlButton::Btn() {
    if (!_btn) {
        _btn = Object().GetComponent<engine::Button>();
    }
    return _btn;
}

void OpenUrlButton::Awake() {
    if (engine::Button* button = Btn()) {
        button->onClick.AddListener(this, [this] { OpenUrl(); });
    } else {
        App().GetLog().Error("Link button " + Object().Name() + " has no button.");
    }
}

void OpenUrlButton::OpenUrl() {
    LinkOpener::Of(App()).Open(_url);
}

void VariantOpenUrlButton::Configure(const nlohmann::json& p) {
    // The base reads "url", which the variant still needs for its Russian case.
    OpenUrlButton::Configure(p);
    engine::ReadProperties(p, {{"alternativeUrl", _alternativeUrl}});
}

// By the language the player reads the texts in: the settings' choice, else the device's.
void VariantOpenUrlButton::OpenUrl() {
    // Asked at each press, so a language changed in between counts from the next press on.
    const bool russian = LocalizationManager::Of(App()).Language() == engine::SystemLanguage::Russian;
    LinkOpener::Of(App()).Open(russian ? _url : _alternativeUrl);
}

}  // namespace game
