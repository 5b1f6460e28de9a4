#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace game {

// The decorations, effects and small widgets that templates name ("Rotator", "PlayerFX", ...).
void RegisterEffectsComponents(engine::ComponentRegistry& registry);

}  // namespace game
