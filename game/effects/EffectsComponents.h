#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace game {

// "SelfDestroy", "GuideArrow".
void RegisterEffectsComponents(engine::ComponentRegistry& registry);

}  // namespace game
