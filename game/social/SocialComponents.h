#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace game {

// "LocalCanvas".
void RegisterSocialComponents(engine::ComponentRegistry& registry);

}  // namespace game
