#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Portals and the cinema.
void RegisterActivitiesComponents(engine::ComponentRegistry& registry);

}  // namespace game
