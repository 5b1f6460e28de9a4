#include "game/services/ServicesComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/services/TextLocalization.h"

namespace game {

void RegisterServicesComponents(engine::ComponentRegistry& registry) {
    registry.Register<TextLocalization>("TextLocalization");
}

}  // namespace game
