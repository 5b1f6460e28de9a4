#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "game/world/InteractablePlace.h"

namespace game {

class CinemaForceField;

// The ticket booth. Stepping in opens the cinema shop panel, where a ticket is bought for money; the
// booth is marked, and reacts to the player, only while a ticket can be bought: no valid ticket and
// the hall's force field still on.
//
// Template properties: "ticketPrice" (money), "marker" (path of the booth's mark below it),
// "forceField" (path of the hall's CinemaForceField).
class CinemaShop : public InteractablePlace {
public:
    static constexpr float RecheckDelay = 305.0f;  // seconds after a purchase: the ticket has run out

    void Configure(const nlohmann::json& properties) override;

    int Price() const { return _ticketPrice; }
    bool Marked() const;

    void ShowMarker(bool show);
    void OnBuyButtonClick();
    void CheckCinemaTicket();

protected:
    void Awake() override;
    void Start() override;
    void ShowUI(bool show) override;

private:
    int _ticketPrice = 100;
    std::string _markerPath = "Marker";
    std::string _forceFieldPath;
    engine::Ref<engine::GameObject> _marker;
    engine::Ref<CinemaForceField> _forceField;
};

}  // namespace game
