#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// The shop, boost, reward and progression component types that content may name.
void RegisterEconomyComponents(engine::ComponentRegistry& registry);

}  // namespace game
