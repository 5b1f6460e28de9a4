/*
 * Tags its object for the aim test and records who uses it, changing the flag and the actor number
 * together.
 */
#include "game/world/InteractableObject.h"

#include "engine/scene/GameObject.h"
#include "game/world/InteractiveController.h"

namespace game {

void InteractableObject::Awake() {
    // An override of Awake must call this one or set the tag itself, or CheckInteractableObject
    // passes the object over.
    Object().SetTag(InteractiveController::INT_TAG);
}

void InteractableObject::SetOccupied(int actorNumber) {
    _isOccupied = true;
    _currentActorNumber = actorNumber;
}

void InteractableObject::SetAvailable() {
    _currentActorNumber = -1;
    _isOccupied = false;
}

}  // namespace game
