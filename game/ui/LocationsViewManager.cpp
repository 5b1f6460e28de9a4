/*
 * Shows one large location picture, chosen by id from an authored list of ids and sprites. Awake
 * resolves the image path as it stands at that moment, so Configure has to run first; it also
 * publishes the component as the service that Instance returns.
 */
#include "game/ui/LocationsViewManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "engine/ui/Image.h"
#include "game/ui/UiLinks.h"

namespace game {

LocationsViewManager* LocationsViewManager::Instance(engine::Application& app) {
    return app.Services().Get<LocationsViewManager>();
}

void LocationsViewManager::Configure(const nlohmann::json& p) {
    engine::ReadProperties(
        p, {{"viewImage", _viewImagePath},
            {"locationIcons", _locationIcons, [](const nlohmann::json& icons) {
                 // Built aside, so the icons read replace the old list as a whole. An entry
                 // without "id" or "sprite" makes at() throw instead of yielding a default.
                 std::vector<LocationIcon> read;
                 for (const auto& icon : icons) {
                     read.push_back({icon.at("id").get<int>(), icon.at("sprite").get<std::string>()});
                 }
                 return read;
             }}});
}

void LocationsViewManager::Awake() {
    App().Services().Set<LocationsViewManager>(this);
    if (engine::GameObject* o = FindLinked(*this, _viewImagePath)) {
        _viewImage = o->GetComponent<engine::Image>();
    }
}

void LocationsViewManager::OnDestroy() {
    App().Services().Clear<LocationsViewManager>(this);
}

void LocationsViewManager::ShowLocation(int id) {
    if (!_viewImage) {
        return;
    }
    // Done before the lookup, so after Disable an id without an icon still brings back the view,
    // with the sprite it last had.
    _viewImage->Object().SetActive(true);
    const auto it = std::find_if(_locationIcons.begin(), _locationIcons.end(),
                                 [id](const LocationIcon& icon) { return icon.Id == id; });
    if (it == _locationIcons.end()) {
        App().GetLog().Error(engine::Format("Icon for location {0} not found.", id));
        return;
    }
    _viewImage->sprite = it->Sprite;
}

void LocationsViewManager::Disable() {
    if (_viewImage) {
        _viewImage->Object().SetActive(false);
    }
}

}  // namespace game
