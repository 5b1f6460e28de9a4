#pragma once

#include "engine/scene/GameObject.h"
#include "game/world/InteractableObject.h"

namespace game {

// Carrying of interactable objects. Nothing calls it yet; only the bookkeeping is settled.
class PickupController : public engine::Component {
public:
    bool IsCarryObject() const { return static_cast<bool>(_carryObject); }
    InteractableObject* CarryObject() const { return _carryObject.Get(); }
    void SetTarget(InteractableObject* target) { _targetObject = target; }

    void Pickup();
    void Drop() { _carryObject = nullptr; }
    void TogglePickup();  // drops what is carried; picks nothing up
    void RequestPickup() {}

private:
    engine::Ref<InteractableObject> _targetObject;
    engine::Ref<InteractableObject> _carryObject;
};

}  // namespace game
