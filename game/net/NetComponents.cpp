/*
 * Enters the networking components in the engine's component registry, each under a string equal
 * to its class name, for the registry to find them by.
 */
#include "game/net/NetComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/net/AnimatorView.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "game/net/Spawner.h"

namespace game {

void RegisterNetComponents(engine::ComponentRegistry& registry) {
    registry.Register<AnimatorView>("AnimatorView");
    registry.Register<NetworkView>("NetworkView");
    registry.Register<PlayerManager>("PlayerManager");
    registry.Register<Spawner>("Spawner");
}

}  // namespace game
