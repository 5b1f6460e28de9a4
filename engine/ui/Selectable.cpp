#include "engine/ui/Selectable.h"

#include <nlohmann/json.hpp>

namespace engine {

void Selectable::Configure(const nlohmann::json& p) {
    interactable = p.value("interactable", interactable);
}

}  // namespace engine
