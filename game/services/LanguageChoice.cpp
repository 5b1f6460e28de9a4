/*
 * Lets the player step through the languages with one button and shows the current choice in a
 * caption. The choice itself lives in the localization manager; this component keeps no copy, so
 * each press and each enabling reads it afresh.
 */
#include "game/services/LanguageChoice.h"

#include <array>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/UiLinks.h"

namespace game {

namespace {
using engine::SystemLanguage;
// In the order a press walks through them; nothing is the device's own language.
constexpr std::array<std::optional<SystemLanguage>, 4> Order = {
    std::nullopt, SystemLanguage::English, SystemLanguage::Russian, SystemLanguage::Portuguese};

// Every language other than Russian and Portuguese gets the English name.
const char* NativeName(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Russian:
            return "Русский";
        case SystemLanguage::Portuguese:
            return "Português";
        default:
            return "English";
    }
}
}  // namespace

void LanguageChoice::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"button", _buttonPath}, {"caption", _captionPath}});
}

void LanguageChoice::Awake() {
    _caption = FindLinkedComponent<engine::Text>(*this, _captionPath);
    BindButton(*this, _buttonPath, [this] { Next(); });
}

void LanguageChoice::OnEnable() {
    ShowChoice();
}

void LanguageChoice::Next() {
    auto& texts = LocalizationManager::Of(App());
    std::size_t at = 0;
    // A choice missing from the list leaves the index at 4, and the step below then gives (4 + 1)
    // % 4 = 1, English. From Portuguese at 3 it wraps to 0, the device's language.
    while (at < Order.size() && Order[at] != texts.LanguageChoice()) {
        ++at;
    }
    texts.SetLanguageChoice(Order[(at + 1) % Order.size()]);
    ShowChoice();
}

void LanguageChoice::ShowChoice() {
    if (!_caption) {
        return;
    }
    auto& texts = LocalizationManager::Of(App());
    const std::string name = NativeName(texts.Language());
    // With no explicit choice the caption names the language in effect and adds the localized
    // device note. It must be built after the choice is set, since both texts come from the
    // manager's current state.
    _caption->text = texts.LanguageChoice() ? name : name + " " + texts.GetText("DeviceLanguage");
}

}  // namespace game
