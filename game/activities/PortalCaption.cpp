/*
 * Looks up the portal's destination and remaining life each frame and writes them as a two-line
 * label. LocationTitle turns the scene index into a localised name and can be used without a
 * caption.
 */
#include "game/activities/PortalCaption.h"

#include <cmath>

#include "engine/app/Application.h"
#include "engine/ui/Text.h"
#include "game/activities/PortalController.h"
#include "game/core/Linker.h"
#include "game/services/LocalizationManager.h"

namespace game {

std::string LocationTitle(engine::Application& app, int sceneIndex) {
    const Linker* linker = Linker::Instance(app);
    // Scene indices count from 1 and the catalogue from 0: index 1 reads Locations[0], while 0 or
    // an index past the end gives "?".
    if (!linker || sceneIndex < 1 ||
        static_cast<std::size_t>(sceneIndex) > linker->GameDataAsset().Locations.size()) {
        return "?";
    }
    const std::string& scene =
        linker->GameDataAsset().Locations[static_cast<std::size_t>(sceneIndex - 1)].SceneName;
    return LocalizationManager::Of(app).GetText(scene);
}

void PortalCaption::Awake() {
    _portal = Object().GetComponentInParent<PortalController>();
    _text = Object().GetComponent<engine::Text>();
}

void PortalCaption::LateUpdate(float) {
    PortalController* portal = _portal.Get();
    engine::Text* text = _text.Get();
    if (!portal || !text) {
        return;
    }
    // Rounded up, so 4.2 s reads 5 and 0 appears only once the life has run out.
    const int seconds = std::max(0, static_cast<int>(std::ceil(portal->LifeLeft())));
    // The destination is compared too, so a new one shows even within the same second.
    if (seconds == _shownSeconds && portal->LocationId() == _shownLocation) {
        return;
    }
    _shownSeconds = seconds;
    _shownLocation = portal->LocationId();
    text->text = LocationTitle(App(), _shownLocation) + "\n" + std::to_string(seconds) + " s";
}

}  // namespace game
