#include "engine/ui/Selectable.h"
#include "engine/scene/Property.h"

#include <nlohmann/json.hpp>

namespace engine {

void Selectable::Configure(const nlohmann::json& p) {
    ReadProperties(p, {{"interactable", interactable}});
}

}  // namespace engine
