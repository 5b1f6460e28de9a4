/*
 * Decides which of two panels the player meets at the barrier, by whether a cinema ticket is valid
 * at that moment, and takes the barrier down once the accepted offer calls HideForceField.
 */
#include "game/activities/CinemaForceField.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "game/economy/StatusController.h"
#include "game/ui/GameManager.h"
#include "game/ui/UiLinks.h"

namespace game {

void CinemaForceField::Configure(const nlohmann::json& p) {
    InteractablePlace::Configure(p);
    engine::ReadProperties(p, {{"forceFieldView", _viewPath}});
}

void CinemaForceField::Awake() {
    _forceFieldView = FindLinked(*this, _viewPath);
}

void CinemaForceField::ShowUI(bool show) {
    GameManager* menu = GameManager::Instance(App());
    if (!menu) {
        return;
    }
    // Which panel was opened is not remembered, so leaving closes both.
    if (!show) {
        menu->HideCinemaForceFieldPanel();
        menu->ShowCinemaNoTicketPanel(false);
    } else if (StatusController::HasCinemaTicket(App())) {
        menu->ShowCinemaForceFieldPanel(*this);
    } else {
        menu->ShowCinemaNoTicketPanel(true);
    }
}

void CinemaForceField::HideForceField() {
    if (engine::GameObject* view = _forceFieldView.Get()) {
        view->SetActive(false);
    }
    // Nothing here sets these two back. CinemaShop reads the first and keeps its booth closed
    // while the field is off.
    _isForceFieldOff = true;
    IsAvailable = false;
}

}  // namespace game
