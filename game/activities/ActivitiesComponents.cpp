#include "game/activities/ActivitiesComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/activities/CinemaPortal.h"
#include "game/activities/CinemaPortalController.h"
#include "game/activities/Portal.h"
#include "game/activities/PortalCaption.h"
#include "game/activities/PortalController.h"
#include "game/activities/PortalDialogPanel.h"
#include "game/activities/PortalPart.h"

namespace game {

void RegisterActivitiesComponents(engine::ComponentRegistry& registry) {
    registry.Register<PortalController>("PortalController");
    registry.Register<CinemaPortalController>("CinemaPortalController");
    registry.Register<Portal>("Portal");
    registry.Register<PortalPart>("PortalPart");
    registry.Register<CinemaPortal>("CinemaPortal");
    registry.Register<PortalCaption>("PortalCaption");
    registry.Register<PortalDialogPanel>("PortalDialogPanel");
}

}  // namespace game
