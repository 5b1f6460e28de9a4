/*
 * Enters the portal and cinema component classes in the engine's component registry, each under a
 * string name, in a single call that takes the registry to fill.
 */
#include "game/activities/ActivitiesComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/activities/CinemaChair.h"
#include "game/activities/CinemaChairLabel.h"
#include "game/activities/CinemaChairsManager.h"
#include "game/activities/CinemaExit.h"
#include "game/activities/CinemaForceField.h"
#include "game/activities/CinemaForceFieldPanel.h"
#include "game/activities/CinemaPortal.h"
#include "game/activities/CinemaPortalController.h"
#include "game/activities/CinemaScreen.h"
#include "game/activities/CinemaShop.h"
#include "game/activities/CinemaShopPanel.h"
#include "game/activities/Portal.h"
#include "game/activities/PortalCaption.h"
#include "game/activities/PortalController.h"
#include "game/activities/PortalDialogPanel.h"
#include "game/activities/PortalPart.h"

namespace game {

// The names are plain string literals that match the class names today. Nothing ties the two
// together: renaming a class leaves its registered name as it was, and changing a literal changes
// the key under which the class is registered. A new component of this group needs its include
// above and a line here. The function keeps no state of its own and works only on the registry
// passed in.
void RegisterActivitiesComponents(engine::ComponentRegistry& registry) {
    registry.Register<PortalController>("PortalController");
    registry.Register<CinemaPortalController>("CinemaPortalController");
    registry.Register<Portal>("Portal");
    registry.Register<PortalPart>("PortalPart");
    registry.Register<CinemaPortal>("CinemaPortal");
    registry.Register<PortalCaption>("PortalCaption");
    registry.Register<PortalDialogPanel>("PortalDialogPanel");
    registry.Register<CinemaChair>("CinemaChair");
    registry.Register<CinemaChairsManager>("CinemaChairsManager");
    registry.Register<CinemaChairLabel>("CinemaChairLabel");
    registry.Register<CinemaScreen>("CinemaScreen");
    registry.Register<CinemaShop>("CinemaShop");
    registry.Register<CinemaShopPanel>("CinemaShopPanel");
    registry.Register<CinemaForceField>("CinemaForceField");
    registry.Register<CinemaForceFieldPanel>("CinemaForceFieldPanel");
    registry.Register<CinemaExit>("CinemaExit");
}

}  // namespace game
