/*
 * Shows and hides the cinema exit panel through GameManager as the base class reports the player's
 * coming and going, and switches on the mark that Awake found; a missing menu or mark is passed
 * over quietly.
 */
#include "game/activities/CinemaExit.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "game/ui/GameManager.h"
#include "game/ui/UiLinks.h"

namespace game {

void CinemaExit::Configure(const nlohmann::json& p) {
    InteractablePlace::Configure(p);
    engine::ReadProperties(p, {{"marker", _markerPath}});
}

void CinemaExit::Awake() {
    _marker = FindLinked(*this, _markerPath);
}

void CinemaExit::Start() {
    ShowMarker(true);
}

void CinemaExit::ShowUI(bool show) {
    if (GameManager* menu = GameManager::Instance(App())) {
        menu->ShowCinemaExitPanel(show);
    }
}

void CinemaExit::ShowMarker(bool show) {
    if (engine::GameObject* marker = _marker.Get()) {
        marker->SetActive(show);
    }
}

}  // namespace game
