/*
 * Sells the cinema ticket and decides when the booth is open. ShowMarker is the one switch for the
 * mark and for reacting to the player; a purchase turns it off, and the delayed CheckCinemaTicket
 * turns it on again when the ticket has expired and the force field still stands. A ticket already
 * held at Start goes through the same check.
 */
#include "game/activities/CinemaShop.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "game/activities/CinemaForceField.h"
#include "game/core/PlayerData.h"
#include "game/economy/StatusController.h"
#include "game/ui/GameManager.h"
#include "game/ui/UiLinks.h"

namespace game {

namespace {
constexpr const char* CheckInvoke = "CheckCinemaTicket";
}

void CinemaShop::Configure(const nlohmann::json& p) {
    InteractablePlace::Configure(p);
    // A free ticket (0) is allowed. A negative price is refused, since the purchase subtracts it
    // and would pay the player.
    engine::ReadProperties(p, {{"ticketPrice", _ticketPrice,
                                [](const nlohmann::json& v) {
                                    const int price = v.get<int>();
                                    if (price < 0) {
                                        throw std::invalid_argument("must not be negative");
                                    }
                                    return price;
                                }},
                               {"marker", _markerPath},
                               {"forceField", _forceFieldPath}});
}

void CinemaShop::Awake() {
    _marker = FindLinked(*this, _markerPath);
    RegisterInvokable(CheckInvoke, [this] { CheckCinemaTicket(); });
}

void CinemaShop::Start() {
    // Looked up once the whole scene stands: the field may come after the booth.
    _forceField = FindLinkedComponent<CinemaForceField>(*this, _forceFieldPath);
    const bool hasTicket = StatusController::HasCinemaTicket(App());
    ShowMarker(!hasTicket);
    // RecheckDelay less CinemaTicketTimer is the margin kept after the ticket's end. With 100
    // seconds left, the check runs 100 seconds plus that margin from now.
    if (hasTicket) {
        // A ticket bought on an earlier visit runs out during this one: offer the booth again then.
        Invoke(CheckInvoke, StatusController::TicketTimeLeft(App()) + RecheckDelay -
                                static_cast<float>(StatusController::CinemaTicketTimer));
    }
}

bool CinemaShop::Marked() const {
    const engine::GameObject* marker = _marker.Get();
    return marker && marker->ActiveSelf();
}

void CinemaShop::ShowUI(bool show) {
    GameManager* menu = GameManager::Instance(App());
    if (!menu) {
        return;
    }
    if (show) {
        menu->ShowCinemaShopPanel(*this);
    } else {
        menu->HideCinemaShopPanel();
    }
}

void CinemaShop::ShowMarker(bool show) {
    if (engine::GameObject* marker = _marker.Get()) {
        marker->SetActive(show);
    }
    // Kept in step with the mark, so an unmarked booth does not react. This holds even when the
    // mark object is missing.
    IsAvailable = show;
    if (!show) {
        // The player who bought stands inside; without this the next walk in would be taken for the
        // same visit and open nothing.
        IsPlayerIn = false;
    }
}

// The caller must have checked the money: the price is subtracted here without a look at the
// balance. CinemaShopPanel makes that check.
void CinemaShop::OnBuyButtonClick() {
    PlayerData& profile = PlayerData::Of(App());
    profile.SetMoney(profile.Money() - _ticketPrice);
    ShowMarker(false);
    StatusController::SetCinemaTicketTime(App(), App().Clock().Now());
    Invoke(CheckInvoke, RecheckDelay);
}

void CinemaShop::CheckCinemaTicket() {
    const CinemaForceField* field = _forceField.Get();
    // A field that was not found counts as on, so the booth can still reopen.
    const bool fieldOn = !field || !field->IsForceFieldOff();
    if (!StatusController::HasCinemaTicket(App()) && fieldOn) {
        ShowMarker(true);
    }
}

}  // namespace game
