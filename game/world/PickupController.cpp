/*
 * Moves the pending target into the carried slot; picking up with no target leaves nothing
 * carried.
 */
#include "game/world/PickupController.h"

namespace game {

void PickupController::Pickup() {
    _carryObject = _targetObject.Get();
    _targetObject = nullptr;
}

void PickupController::TogglePickup() {
    if (IsCarryObject()) {
        Drop();
    }
}

}  // namespace game
