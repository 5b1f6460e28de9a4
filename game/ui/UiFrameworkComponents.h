#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Names the panel framework's types for templates: "PanelBase", "MenuBase", "NetworkMenu".
void RegisterUiFrameworkComponents(engine::ComponentRegistry& registry);

}  // namespace game
