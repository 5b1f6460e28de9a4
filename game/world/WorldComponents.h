#pragma once

namespace engine {
class ComponentRegistry;
class StateMachineBehaviourTypes;
}  // namespace engine

namespace game {

// "MovementController", "CharAnimController", "ThirdPersonOrbitCam", "CamPositionController",
// "InteractablePlace", "PlayersInteractionController", "InteractableObject", "InteractiveController",
// "PickupController".
void RegisterWorldComponents(engine::ComponentRegistry& registry);
// The animator state behaviours: "CharacterJumpBehaviour", "SocialAnimBehaviour".
void RegisterWorldBehaviours(engine::StateMachineBehaviourTypes& types);

}  // namespace game
