#pragma once

namespace engine {

class ComponentRegistry;

// "Animator".
void RegisterAnimationComponents(ComponentRegistry& registry);

}  // namespace engine
