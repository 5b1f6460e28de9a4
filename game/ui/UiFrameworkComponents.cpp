/*
 * Registers three component types, each under a string equal to its class name, so that the
 * registry knows them.
 */
#include "game/ui/UiFrameworkComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/ui/NetworkMenu.h"

namespace game {

void RegisterUiFrameworkComponents(engine::ComponentRegistry& registry) {
    registry.Register<PanelBase>("PanelBase");
    registry.Register<MenuBase>("MenuBase");
    registry.Register<NetworkMenu>("NetworkMenu");
}

}  // namespace game
