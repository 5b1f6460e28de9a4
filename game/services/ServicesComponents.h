#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// The component types of the services folder that content may name.
void RegisterServicesComponents(engine::ComponentRegistry& registry);

}  // namespace game
