#pragma once

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/GameObject.h"
#include "game/world/InteractableObject.h"

namespace game {

// On the avatar: finds the free interactable object the camera aims at within reach.
class InteractiveController : public engine::Component {
public:
    static constexpr const char* INT_TAG = "Interactable";

    // True and the object when the camera's forward ray hits a free one; result is cleared first.
    bool CheckInteractableObject(InteractableObject*& result);
    InteractableObject* TargetObject() const { return _targetObject.Get(); }

    void Configure(const nlohmann::json& properties) override;  // "layerMask" (list of layers), "maxDistance"

private:
    engine::LayerMask _layerMask = engine::AllLayers;
    float _maxDistance = 2.0f;                      // metres
    engine::Ref<InteractableObject> _targetObject;  // the last object found
};

}  // namespace game
