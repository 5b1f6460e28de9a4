#include "game/world/InteractiveController.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/Linker.h"
#include "game/world/InteractableObject.h"

namespace game {

void InteractiveController::Configure(const nlohmann::json& properties) {
    if (properties.contains("layerMask")) {
        _layerMask = 0;
        for (const auto& layer : properties.at("layerMask")) {
            _layerMask |= engine::LayerBit(layer.get<int>());
        }
    }
    _maxDistance = properties.value("maxDistance", _maxDistance);
}

bool InteractiveController::CheckInteractableObject(InteractableObject*& result) {
    result = nullptr;
    const Linker* linker = Linker::Instance(App());
    const engine::Transform* cam = linker ? linker->CameraTransform() : nullptr;
    if (!cam) {
        return false;
    }
    const auto hit = engine::PhysicsWorld::Of(App()).Raycast(cam->Position(), cam->Forward(), _maxDistance,
                                                             _layerMask, engine::TriggerInteraction::Ignore);
    if (!hit || !hit->collider->Object().CompareTag(INT_TAG)) {
        return false;
    }
    auto* object = hit->collider->Object().GetComponent<InteractableObject>();
    if (!object || object->IsOccupied()) {
        return false;
    }
    _targetObject = object;
    result = object;
    return true;
}

}  // namespace game
