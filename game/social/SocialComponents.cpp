#include "game/social/SocialComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/social/LocalCanvas.h"

namespace game {

void RegisterSocialComponents(engine::ComponentRegistry& registry) {
    registry.Register<LocalCanvas>("LocalCanvas");
}

}  // namespace game
