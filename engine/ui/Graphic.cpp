#include "engine/ui/Graphic.h"

#include <nlohmann/json.hpp>

#include "engine/ui/UiProperties.h"

namespace engine {

void Graphic::Configure(const nlohmann::json& p) {
    if (p.contains("color"))
        color = ReadColor(p["color"]);
    raycastTarget = p.value("raycastTarget", raycastTarget);
}

}  // namespace engine
