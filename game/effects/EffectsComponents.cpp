#include "game/effects/EffectsComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/effects/GuideArrow.h"
#include "game/effects/SelfDestroy.h"

namespace game {

void RegisterEffectsComponents(engine::ComponentRegistry& registry) {
    registry.Register<SelfDestroy>("SelfDestroy");
    registry.Register<GuideArrow>("GuideArrow");
}

}  // namespace game
