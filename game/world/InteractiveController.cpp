/*
 * Casts a ray from the camera and accepts what it hits only if it is tagged, has an
 * InteractableObject and is not occupied. Without a linker or a camera nothing is found.
 */
#include "game/world/InteractiveController.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMaskProperty.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Property.h"
#include "game/core/Linker.h"
#include "game/world/InteractableObject.h"

namespace game {

void InteractiveController::Configure(const nlohmann::json& properties) {
    engine::ReadProperties(properties,
                           {{"layerMask", _layerMask, engine::ReadLayerMask}, {"maxDistance", _maxDistance}});
}

bool InteractiveController::CheckInteractableObject(InteractableObject*& result) {
    result = nullptr;
    const Linker* linker = Linker::Instance(App());
    const engine::Transform* cam = linker ? linker->CameraTransform() : nullptr;
    if (!cam) {
        return false;
    }
    // The reach is measured from the camera, not from the avatar. Triggers are ignored, so a
    // trigger volume in front of the object does not block the aim.
    const auto hit = engine::PhysicsWorld::Of(App()).Raycast(cam->Position(), cam->Forward(), _maxDistance,
                                                             _layerMask, engine::TriggerInteraction::Ignore);
    if (!hit || !hit->collider->Object().CompareTag(INT_TAG)) {
        return false;
    }
    auto* object = hit->collider->Object().GetComponent<InteractableObject>();
    if (!object || object->IsOccupied()) {
        return false;
    }
    // Set only on success: after a miss TargetObject() still gives the previous find, while result
    // is null.
    _targetObject = object;
    result = object;
    return true;
}

}  // namespace game
