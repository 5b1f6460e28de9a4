#include "game/economy/EconomyComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/economy/PlayerStatusIconsBlock.h"
#include "game/economy/StatusController.h"
#include "game/economy/StatusIconEntry.h"

namespace game {

void RegisterEconomyComponents(engine::ComponentRegistry& registry) {
    registry.Register<StatusController>("StatusController");
    registry.Register<PlayerStatusIconsBlock>("PlayerStatusIconsBlock");
    registry.Register<StatusIconEntry>("StatusIconEntry");
}

}  // namespace game
