#pragma once

#include "game/activities/PortalController.h"

namespace game {

// A portal that always leads to the cinema and shows its own status icon.
//
// Template property: "cinemaLocationIndex" (the cinema's scene index), besides the portal's own.
class CinemaPortalController : public PortalController {
public:
    void Configure(const nlohmann::json& properties) override;

protected:
    int GetRandomLocationIndex() override { return _cinemaLocationIndex; }
    void ShowStatusIcon() override;

private:
    int _cinemaLocationIndex = 9;
};

}  // namespace game
