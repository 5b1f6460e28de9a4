/*
 * Keeps one label's text in step with the chosen language by looking up a fixed item name. The
 * subscription lasts while the component is enabled, and Apply does the writing both on enabling
 * and on each change.
 */
#include "game/services/TextLocalization.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/services/LocalizationManager.h"

namespace game {

void TextLocalization::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"itemName", _itemName}});
}

void TextLocalization::Awake() {
    // Just reports the problem; Apply then finds no target and does nothing.
    if (!Object().GetComponent<engine::Text>() && !Object().GetComponent<engine::InputField>()) {
        App().GetLog().Error("TextLocalization on " + Object().Name() + " has no text label.");
    }
}

// Also on every enabling: a hidden label missed the changes made meanwhile.
void TextLocalization::OnEnable() {
    _languageChanged = LocalizationManager::Of(App()).LanguageChangedEvent.Subscribe([this] { Apply(); });
    Apply();
}

void TextLocalization::OnDisable() {
    _languageChanged.Disconnect();
}

void TextLocalization::Apply() {
    // A Text on the object takes precedence, so with both present the placeholder stays untouched.
    if (auto* label = Object().GetComponent<engine::Text>()) {
        label->text = LocalizationManager::Of(App()).GetText(_itemName);
    } else if (auto* input = Object().GetComponent<engine::InputField>()) {
        input->placeholder = LocalizationManager::Of(App()).GetText(_itemName);
    }
}

}  // namespace game
