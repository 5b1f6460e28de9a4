#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "game/world/InteractablePlace.h"

namespace game {

// The cinema's way out: stepping in shows the exit panel, whose button leads back to the location
// the player came from through a portal; stepping out hides it.
//
// Template property: "marker" (path of the exit's mark below it).
class CinemaExit : public InteractablePlace {
public:
    void Configure(const nlohmann::json& properties) override;

    void ShowMarker(bool show);

protected:
    void Awake() override;
    void Start() override;
    void ShowUI(bool show) override;

private:
    std::string _markerPath = "Marker";
    engine::Ref<engine::GameObject> _marker;
};

}  // namespace game
