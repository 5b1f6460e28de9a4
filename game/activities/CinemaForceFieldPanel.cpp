/*
 * Carries the player's answer from the offer back to the force field that opened it. Show
 * remembers the field, and accepting spends the ticket, removes its status icon and switches that
 * field off.
 */
#include "game/activities/CinemaForceFieldPanel.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "game/activities/CinemaForceField.h"
#include "game/economy/PlayerStatusIconsBlock.h"
#include "game/economy/StatusController.h"
#include "game/ui/GameManager.h"
#include "game/ui/UiLinks.h"

namespace game {

void CinemaForceFieldPanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"acceptButton", _acceptButtonPath}, {"closeButton", _closeButtonPath}});
}

void CinemaForceFieldPanel::Awake() {
    BindButton(*this, _acceptButtonPath, [this] { OnAcceptButtonClick(); });
    BindButton(*this, _closeButtonPath, [this] { OnCloseButtonClick(); });
}

void CinemaForceFieldPanel::Show(CinemaForceField& forceField) {
    // Stored before the panel is activated, so a click on accept always has the field of the
    // latest Show to act on.
    _forceField = &forceField;
    Object().SetActive(true);
}

void CinemaForceFieldPanel::Hide() {
    Object().SetActive(false);
}

void CinemaForceFieldPanel::OnAcceptButtonClick() {
    CinemaForceField* field = _forceField.Get();
    // The ticket may have run out while the panel stood open: then it buys no passage.
    if (field && StatusController::HasCinemaTicket(App())) {
        if (GameManager* menu = GameManager::Instance(App())) {
            menu->HideStatusIcon(PlayerStatusIconsBlock::CINEMA_TICKET);
        }
        // CinemaShop stores the moment of purchase here; a zero time in its place uses the ticket
        // up.
        StatusController::SetCinemaTicketTime(App(), engine::DateTime{0, engine::DateTime::Kind::Local});
        field->HideForceField();
    }
    // Closes in every case, also when the field is gone or the ticket has expired.
    Hide();
}

}  // namespace game
