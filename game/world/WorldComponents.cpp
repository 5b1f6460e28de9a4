/*
 * Binds text names to this module's types: components go into one registry, animator state
 * behaviours into another. The names are literals, not derived from the types, so renaming a class
 * does not change the name it is registered under. A new type needs its own line here to be
 * registered along with the others.
 */
#include "game/world/WorldComponents.h"

#include "engine/animation/StateMachineBehaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/world/CamPositionController.h"
#include "game/world/CameraMove.h"
#include "game/world/CharAnimController.h"
#include "game/world/CharacterJumpBehaviour.h"
#include "game/world/CharacterMovement.h"
#include "game/world/DebugTestControls.h"
#include "game/world/InteractableObject.h"
#include "game/world/InteractablePlace.h"
#include "game/world/InteractiveController.h"
#include "game/world/MovementController.h"
#include "game/world/PickupController.h"
#include "game/world/PlayersInteractionController.h"
#include "game/world/SocialAnimBehaviour.h"
#include "game/world/ThirdPersonOrbitCam.h"

namespace game {

void RegisterWorldComponents(engine::ComponentRegistry& registry) {
    registry.Register<MovementController>("MovementController");
    registry.Register<CharAnimController>("CharAnimController");
    registry.Register<ThirdPersonOrbitCam>("ThirdPersonOrbitCam");
    registry.Register<CamPositionController>("CamPositionController");
    registry.Register<InteractablePlace>("InteractablePlace");
    registry.Register<PlayersInteractionController>("PlayersInteractionController");
    registry.Register<InteractableObject>("InteractableObject");
    registry.Register<InteractiveController>("InteractiveController");
    registry.Register<PickupController>("PickupController");
    // This name, CharacterMovement and DebugTestControls are registered besides those the header
    // lists; this one starts in lower case, as its class does.
    registry.Register<cameraMove>("cameraMove");
    registry.Register<CharacterMovement>("CharacterMovement");
    registry.Register<DebugTestControls>("DebugTestControls");
}

// Neither function calls the other, so the caller needs both for the full set.
void RegisterWorldBehaviours(engine::StateMachineBehaviourTypes& types) {
    types.Register<CharacterJumpBehaviour>("CharacterJumpBehaviour");
    types.Register<SocialAnimBehaviour>("SocialAnimBehaviour");
}

}  // namespace game
