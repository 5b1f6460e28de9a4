/*
 * Ties each widget class to the string under which the component registry knows it. It is one
 * plain list, to be run before anything looks a widget up by name.
 */
#include "engine/ui/UiComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LinearLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

void RegisterUiComponents(ComponentRegistry& registry) {
    // The string, not the class, is what authored templates refer to, so renaming a class should
    // leave its string alone.
    registry.Register<Canvas>("Canvas");
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Text>("Text");
    registry.Register<Image>("Image");
    registry.Register<Button>("Button");
    registry.Register<Toggle>("Toggle");
    registry.Register<Slider>("Slider");
    registry.Register<InputField>("InputField");
    registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    registry.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    registry.Register<GridLayoutGroup>("GridLayoutGroup");
    registry.Register<ScrollRect>("ScrollRect");
}

}  // namespace engine
