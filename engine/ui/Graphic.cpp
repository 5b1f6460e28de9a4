/*
 * Fills in the colour, through ReadColor, and the raycast flag from a template's JSON properties.
 */
#include "engine/ui/Graphic.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "engine/ui/UiProperties.h"

namespace engine {

void Graphic::Configure(const nlohmann::json& p) {
    ReadProperties(p, {{"color", color, ReadColor}, {"raycastTarget", raycastTarget}});
}

}  // namespace engine
