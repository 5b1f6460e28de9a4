#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Device.h"
#include "engine/core/Event.h"

#include "game/services/LocalizationData.h"

namespace engine {
class Application;
class Log;
}  // namespace engine

namespace game {

// The fixed texts of the interface in the device's language, from the resource "LocalizationData",
// loaded when the application first asks for it (Of).
class LocalizationManager {
public:
    static constexpr const char* ResourceName = "LocalizationData";
    static constexpr const char* FileName = "LocalizationData.txt";

    explicit LocalizationManager(engine::Application& app);
    LocalizationManager(const LocalizationManager&) = delete;
    LocalizationManager& operator=(const LocalizationManager&) = delete;

    static LocalizationManager& Of(engine::Application& app);

    // Portuguese or Russian text on devices in those languages, English on every other. A name the
    // table lacks comes back as it is, and is logged the first time it is asked for.
    std::string GetText(const std::string& itemName);

    // The language of the texts: the player's choice (stored in the preferences under "Language")
    // over the device's. Only English, Russian and Portuguese can be chosen; nothing follows the device.
    engine::SystemLanguage Language() const;
    std::optional<engine::SystemLanguage> LanguageChoice() const;
    void SetLanguageChoice(std::optional<engine::SystemLanguage> language);
    engine::Event<> LanguageChangedEvent;
    const LocalizationData& Data() const { return _data; }

    // Writes the table, indented, as resourcesDir/LocalizationData.txt (the source of the resource);
    // the running application keeps the table it loaded. False, and an error in the log, on failure.
    static bool UpdateLocalizationData(const LocalizationData& data,
                                       const std::filesystem::path& resourcesDir, engine::Log& log);

private:
    engine::Application& _app;
    LocalizationData _data;
    std::set<std::string> _missingReported;  // names already logged as missing
};

}  // namespace game
