#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// "NetworkView", "PlayerManager", "Spawner".
void RegisterNetComponents(engine::ComponentRegistry& registry);

}  // namespace game
