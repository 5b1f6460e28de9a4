/*
 * Loads the interactable flag from authored properties and passes a press on to the click handlers
 * sitting on the same object.
 */
#include "engine/ui/Selectable.h"
#include "engine/scene/Property.h"

#include <nlohmann/json.hpp>

#include "engine/scene/GameObject.h"
#include "engine/ui/PointerClickHandler.h"

namespace engine {

void Selectable::Configure(const nlohmann::json& p) {
    ReadProperties(p, {{"interactable", interactable}});
}

void Selectable::NotifyPointerClick() {
    for (const auto& component : Object().Components()) {
        // Components that do not implement the interface are skipped.
        if (auto* handler = dynamic_cast<IPointerClickHandler*>(component.get())) {
            handler->OnPointerClick();
        }
    }
}

}  // namespace engine
