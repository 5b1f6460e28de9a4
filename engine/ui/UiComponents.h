#pragma once

namespace engine {

class ComponentRegistry;

// Names the widget types for templates: "Canvas", "RectTransform", "Text", "Image", "Button",
// "Toggle", "Slider", "InputField", "VerticalLayoutGroup", "HorizontalLayoutGroup",
// "GridLayoutGroup", "ScrollRect".
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
