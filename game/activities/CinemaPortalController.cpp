/*
 * Adds the cinema's scene index to the base portal's settings and shows the "Cinema_Portal" status
 * icon with TimerLife as its time, or nothing when there is no GameManager.
 */
#include "game/activities/CinemaPortalController.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "game/ui/GameManager.h"

namespace game {

void CinemaPortalController::Configure(const nlohmann::json& p) {
    PortalController::Configure(p);
    engine::ReadProperties(p, {{"cinemaLocationIndex", _cinemaLocationIndex}});
}

void CinemaPortalController::ShowStatusIcon() {
    if (GameManager* menu = GameManager::Instance(App())) {
        menu->ShowStatusIcon("Cinema_Portal", TimerLife);
    }
}

}  // namespace game
