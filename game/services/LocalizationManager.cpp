#include "game/services/LocalizationManager.h"

#include "engine/app/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Format.h"

namespace game {

LocalizationManager::LocalizationManager(engine::Application& app) : _app(app) {
    const auto text = app.Content().TextResource(ResourceName);
    auto data = text ? LocalizationData::FromJson(*text) : std::nullopt;
    if (!data) {
        app.GetLog().Error(std::string("Localization resource ") + ResourceName +
                           " is missing or broken; texts show their names.");
        return;
    }
    _data = std::move(*data);
}

LocalizationManager& LocalizationManager::Of(engine::Application& app) {
    return app.Services().Owned<LocalizationManager>(
        [&app] { return std::make_unique<LocalizationManager>(app); });
}

std::string LocalizationManager::GetText(const std::string& itemName) {
    const TextItem* item = _data.GetLocalizationItem(itemName);
    if (!item) {
        if (_missingReported.insert(itemName).second) {
            _app.GetLog().Error(engine::Format("Localization item \"{0}\" is not in the table.", itemName));
        }
        return itemName;
    }
    switch (_app.Device().Language()) {
        case engine::SystemLanguage::Portuguese:
            return item->PortuText;
        case engine::SystemLanguage::Russian:
            return item->RuText;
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
