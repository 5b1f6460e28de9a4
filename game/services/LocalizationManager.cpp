/*
 * Loads the text table once and answers each lookup in the language that applies at that moment.
 * The language is worked out from the preferences and the device on every call and is not cached,
 * so a new choice counts from the next GetText; texts already on screen change only if their
 * owners react to LanguageChangedEvent. Writing the table file is a separate static path that
 * leaves the loaded table alone.
 */
#include "game/services/LocalizationManager.h"

#include "engine/app/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Format.h"

namespace game {

LocalizationManager::LocalizationManager(engine::Application& app) : _app(app) {
    const auto text = app.Content().TextResource(ResourceName);
    auto data = text ? LocalizationData::FromJson(*text) : std::nullopt;
    // The manager stays usable with an empty table: every lookup then misses and GetText gives
    // back the name.
    if (!data) {
        app.GetLog().Error(std::string("Localization resource ") + ResourceName +
                           " is missing or broken; texts show their names.");
        return;
    }
    _data = std::move(*data);
}

namespace {
constexpr const char* LanguagePreference = "Language";
struct Choice {
    engine::SystemLanguage language;
    const char* stored;
};
// These words are what is saved on the player's device. Changing one makes choices stored earlier
// match nothing, and the device's language takes over again.
constexpr Choice Choices[] = {{engine::SystemLanguage::English, "English"},
                              {engine::SystemLanguage::Russian, "Russian"},
                              {engine::SystemLanguage::Portuguese, "Portuguese"}};
}  // namespace

std::optional<engine::SystemLanguage> LocalizationManager::LanguageChoice() const {
    const std::string stored = _app.Prefs().GetString(LanguagePreference);
    for (const Choice& choice : Choices) {
        if (stored == choice.stored) {
            return choice.language;
        }
    }
    // A stored text that matches none of the words counts as no choice; it is not an error.
    return std::nullopt;
}

engine::SystemLanguage LocalizationManager::Language() const {
    return LanguageChoice().value_or(_app.Device().Language());
}

void LocalizationManager::SetLanguageChoice(std::optional<engine::SystemLanguage> language) {
    // Passing nothing, or a language outside Choices, matches no entry and leaves this text empty.
    // LanguageChoice finds no match for it either, so Language goes back to the device's.
    std::string stored;
    for (const Choice& choice : Choices) {
        if (language == choice.language) {
            stored = choice.stored;
        }
    }
    _app.Prefs().SetString(LanguagePreference, stored);
    _app.Prefs().Save();
    // Raised after the preference is set, so a handler that calls GetText already gets the new
    // language.
    LanguageChangedEvent.Invoke();
}

LocalizationManager& LocalizationManager::Of(engine::Application& app) {
    return app.Services().Owned<LocalizationManager>(
        [&app] { return std::make_unique<LocalizationManager>(app); });
}

std::string LocalizationManager::GetText(const std::string& itemName) {
    const TextItem* item = _data.GetLocalizationItem(itemName);
    if (!item) {
        // The insertion succeeds only the first time for a name, so a missing text asked for in
        // every frame is logged once.
        if (_missingReported.insert(itemName).second) {
            _app.GetLog().Error(engine::Format("Localization item \"{0}\" is not in the table.", itemName));
        }
        return itemName;
    }
    switch (Language()) {
        case engine::SystemLanguage::Portuguese:
            return item->PortuText;
        case engine::SystemLanguage::Russian:
            return item->RuText;
        // A device set to German with no stored choice ends up here and reads English.
        default:
            return item->EnText;
    }
}

bool LocalizationManager::UpdateLocalizationData(const LocalizationData& data,
                                                 const std::filesystem::path& resourcesDir,
                                                 engine::Log& log) {
    const auto path = resourcesDir / FileName;
    if (!engine::WriteFileAtomically(path, data.ToJson())) {
        log.Error("Localization table could not be written to " + path.string());
        return false;
    }
    return true;
}

}  // namespace game
