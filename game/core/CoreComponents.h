#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// The component types of the profile and catalogue folder that content may name: "Linker" and
// "SceneModelManager".
void RegisterCoreComponents(engine::ComponentRegistry& registry);

}  // namespace game
