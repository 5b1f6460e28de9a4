/*
 * Ties the names content uses to the Linker and SceneModelManager types, so templates can create
 * these components.
 */
#include "game/core/CoreComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/Linker.h"
#include "game/core/SceneModelManager.h"

namespace game {

void RegisterCoreComponents(engine::ComponentRegistry& registry) {
    registry.Register<Linker>("Linker");
    registry.Register<SceneModelManager>("SceneModelManager");
}

}  // namespace game
