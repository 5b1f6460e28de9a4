#pragma once

#include <string>

#include "engine/scene/GameObject.h"

namespace game {

class CinemaForceField;

// The offer at the force field to a player with a ticket: accept uses the ticket up and lets the
// player into the hall; close keeps the ticket.
//
// Template properties: "acceptButton", "closeButton" (paths below the panel).
class CinemaForceFieldPanel : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    void Show(CinemaForceField& forceField);
    void Hide();
    void OnAcceptButtonClick();
    void OnCloseButtonClick() { Hide(); }

protected:
    void Awake() override;

private:
    std::string _acceptButtonPath = "AcceptButton";
    std::string _closeButtonPath = "CloseButton";
    engine::Ref<CinemaForceField> _forceField;
};

}  // namespace game
