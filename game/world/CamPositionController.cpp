/*
 * Moves a camera step by step towards a chosen viewpoint. Awake publishes the controller as an
 * application service and resolves the configured object names; a call to one of the
 * Set...Position methods then picks the target, and Update closes the distance frame by frame. The
 * target is a transform, not a copied pose, so a viewpoint that moves is followed.
 */
#include "game/world/CamPositionController.h"

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "game/world/CameraMath.h"

namespace game {

CamPositionController* CamPositionController::Instance(engine::Application& app) {
    return app.Services().Get<CamPositionController>();
}

void CamPositionController::Configure(const nlohmann::json& properties) {
    engine::ReadProperties(properties, {{"camera", _cameraName},
                                        {"defaultPosition", _defaultName},
                                        {"shopPosition", _shopName},
                                        {"lootboxPosition", _lootboxName},
                                        {"moveSpeed", _moveSpeed},
                                        {"rotSpeed", _rotSpeed}});
}

void CamPositionController::Awake() {
    App().Services().Set<CamPositionController>(this);
    const auto find = [this](const std::string& name) -> engine::Transform* {
        // An unset name is not searched for and gives null, as does a name that matches no object.
        engine::GameObject* found = name.empty() ? nullptr : App().Find(name);
        return found ? &found->GetTransform() : nullptr;
    };
    SetTransforms(find(_cameraName), find(_defaultName), find(_shopName), find(_lootboxName));
}

void CamPositionController::OnDestroy() {
    App().Services().Clear<CamPositionController>(this);
}

// Replaces the camera and the viewpoints but not the current target, so a glide in progress keeps
// its old goal until a Set...Position call picks again.
void CamPositionController::SetTransforms(engine::Transform* camera, engine::Transform* defaultView,
                                          engine::Transform* shopView, engine::Transform* lootboxView) {
    _camTransform = camera;
    _defaultPositionHolder = defaultView;
    _shopPositionHolder = shopView;
    _lootboxPositonHolder = lootboxView;
}

void CamPositionController::CopyTransform(engine::Transform* from, engine::Transform* to) {
    if (from && to) {
        to->SetPositionAndRotation(from->Position(), from->Rotation());
    }
}

void CamPositionController::Update(float dt) {
    engine::Transform* target = _desireTransform.Get();
    engine::Transform* cam = _camTransform.Get();
    // True until a viewpoint is first chosen, and also after choosing one that was not found.
    if (!target || !cam) {
        return;
    }
    const glm::vec3 position = cam->Position();
    const glm::quat rotation = cam->Rotation();
    // Both position and rotation must be near the target before the camera is left untouched; if
    // just one has arrived, the step below still runs for the other.
    if (NearlyEqual(position, target->Position()) && NearlyEqual(rotation, target->Rotation())) {
        return;
    }
    // Scaling by dt keeps the speed independent of the frame rate: at the default 10 and a frame
    // of 0.02 s, the step is 0.2 metres and 0.2 degrees. The two advance separately, so one may
    // finish before the other.
    cam->SetPositionAndRotation(MoveTowards(position, target->Position(), _moveSpeed * dt),
                                RotateTowards(rotation, target->Rotation(), _rotSpeed * dt));
}

}  // namespace game
