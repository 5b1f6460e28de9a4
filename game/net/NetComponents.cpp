#include "game/net/NetComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/net/NetworkView.h"

namespace game {

void RegisterNetComponents(engine::ComponentRegistry& registry) {
    registry.Register<NetworkView>("NetworkView");
}

}  // namespace game
