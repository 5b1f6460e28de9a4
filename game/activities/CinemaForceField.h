#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "game/world/InteractablePlace.h"

namespace game {

// The force field that closes the cinema hall. Stepping in with a valid ticket offers to pass, which
// uses the ticket and switches the field off for this player until the cinema is loaded again;
// without a ticket it says so. The view carries what blocks the way.
//
// Template property: "forceFieldView" (path of the visible, blocking field below it).
class CinemaForceField : public InteractablePlace {
public:
    void Configure(const nlohmann::json& properties) override;

    bool IsForceFieldOff() const { return _isForceFieldOff; }
    void HideForceField();

protected:
    void Awake() override;
    void ShowUI(bool show) override;

private:
    std::string _viewPath = "View";
    engine::Ref<engine::GameObject> _forceFieldView;
    bool _isForceFieldOff = false;
};

}  // namespace game
