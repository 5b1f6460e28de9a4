/*
 * Orbits a followed transform: look input adds up into yaw and pitch, zoom input into a distance,
 * and LateUpdate turns them into the camera's rotation and position. The rotation is applied
 * directly, while the two offsets ease towards targets that the visibility rays may shorten. Init
 * copies the configured offsets and caches the camera, so it has to come after Configure; until it
 * has run, LateUpdate returns at once.
 */
#include "game/world/ThirdPersonOrbitCam.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/input/InputState.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMaskProperty.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Property.h"
#include "game/core/Linker.h"
#include "game/core/PlayerData.h"

namespace game {

namespace {
constexpr float PullInStep = 0.5f;  // metres the camera comes in per blocked try
}  // namespace

void ThirdPersonOrbitCam::Configure(const nlohmann::json& properties) {
    // The paired limits go through locals seeded with the current values, so each pair is compared
    // as a whole before the members are assigned.
    float zoomMin = _zoomMin;
    float zoomMax = _zoomMax;
    float lowestAngle = minVerticalAngle;
    float highestAngle = maxVerticalAngle;
    engine::ReadProperties(properties, {{"pivotOffset", pivotOffset, engine::ReadVec3},
                                        {"camOffset", camOffset, engine::ReadVec3},
                                        {"smooth", smooth},
                                        {"horizontalAimingSpeed", horizontalAimingSpeed},
                                        {"verticalAimingSpeed", verticalAimingSpeed},
                                        {"maxVerticalAngle", highestAngle},
                                        {"minVerticalAngle", lowestAngle},
                                        {"sprintFOV", sprintFOV},
                                        {"zoomMin", zoomMin, engine::NonNegative},
                                        {"zoomMax", zoomMax},
                                        {"zoomStep", _zoomStep, engine::Positive},
                                        {"visibilityLayers", _visibilityLayers, engine::ReadLayerMask}});
    // Written as a negation so that a NaN limit is refused too; equal limits pass.
    if (!(zoomMin <= zoomMax)) {
        engine::RefuseTogether({"zoomMin", "zoomMax"}, "zoomMax is below zoomMin");
    }
    // The aim is clamped between the two, which needs them in order.
    if (!(lowestAngle <= highestAngle)) {
        engine::RefuseTogether({"minVerticalAngle", "maxVerticalAngle"},
                               "maxVerticalAngle is below minVerticalAngle");
    }
    _zoomMin = zoomMin;
    _zoomMax = zoomMax;
    minVerticalAngle = lowestAngle;
    maxVerticalAngle = highestAngle;
}

void ThirdPersonOrbitCam::Awake() {
    if (Linker* linker = Linker::Instance(App())) {
        linker->SetCam(*this);
    }
}

engine::Transform* ThirdPersonOrbitCam::Player() const {
    if (_player) {
        return _player.Get();
    }
    const Linker* linker = App().Services().Get<Linker>();
    return linker ? linker->PlayerTransform() : nullptr;
}

void ThirdPersonOrbitCam::Init() {
    _inited = true;
    cam = &GetTransform();
    _camComponent = Object().GetComponent<engine::Camera>();
    const glm::vec3 playerPosition = Player() ? Player()->Position() : cam->Position();
    relCameraPos = cam->Position() - playerPosition;
    // The rays take their length from where the camera stands at Init, not from camOffset: placed
    // 4 m from the avatar, it gives 3.5 m.
    relCameraPosMag = glm::length(relCameraPos) - 0.5f;
    // Starting the smoothed offsets at their configured values keeps the camera from sliding out
    // of the avatar on the first frames.
    smoothPivotOffset = pivotOffset;
    smoothCamOffset = camOffset;
    _zoomDistance = -camOffset.z;
    defaultFOV = _camComponent ? _camComponent->fieldOfView : defaultFOV;
}

void ThirdPersonOrbitCam::ApplyLook(float dt) {
    const engine::InputState& input = engine::InputState::Of(App());
    const float multi = PlayerData::Of(App()).LookSenseMulti();
    // At speed 100, dt 0.02 and a multiplier of 1, full deflection turns the camera by 2 degrees.
    angleH += std::clamp(input.GetAxis("HorizontalLook"), -1.0f, 1.0f) * horizontalAimingSpeed * dt * multi;
    angleV += std::clamp(input.GetAxis("VerticalLook"), -1.0f, 1.0f) * verticalAimingSpeed * dt * multi;
}

// Zooming moves the camera along its offset within the authored limits; the visibility rays grow
// with the distance, so a zoomed-out camera still comes in before a wall.
void ThirdPersonOrbitCam::ApplyZoom() {
    if (_zoomMax <= 0) {
        return;
    }
    const float zoom = engine::InputState::Of(App()).GetAxis("Zoom");
    // A positive axis brings the camera closer: from 3 m, one unit with step 0.5 gives 2.5 m. The
    // step is not scaled by dt.
    _zoomDistance = std::clamp(_zoomDistance - zoom * _zoomStep, _zoomMin, _zoomMax);
}

void ThirdPersonOrbitCam::LateUpdate(float dt) {
    engine::Transform* player = Player();
    if (!_inited || !player) {
        return;
    }
    ApplyLook(dt);
    ApplyZoom();
    // Clamping the stored angle itself means that pushing past a limit builds up no excess to undo
    // before the view turns back.
    angleV = std::clamp(angleV, minVerticalAngle, maxVerticalAngle);
    const glm::quat aim = engine::EulerDegrees(-angleV, angleH, 0);
    // The pivot offset turns with the yaw alone, so looking up or down does not shift the orbited
    // point.
    const glm::quat yaw = engine::EulerDegrees(0, angleH, 0);
    cam->SetRotation(aim);

    targetPivotOffset = pivotOffset;
    targetCamOffset = camOffset;
    if (_zoomMax > 0) {
        targetCamOffset.z = -_zoomDistance;
    }
    targetFOV = _sprint ? sprintFOV : defaultFOV;
    if (_camComponent) {
        // Closes the fraction dt of the gap each frame: from 60 towards 100 with dt 0.02 the first
        // step reaches 60.8.
        _camComponent->fieldOfView += (targetFOV - _camComponent->fieldOfView) * std::clamp(dt, 0.0f, 1.0f);
    }

    const glm::vec3 base = player->Position() + yaw * targetPivotOffset;
    // The nearest clear distance wins; with none clear the full distance stays. z = 0 is never tried.
    for (float z = targetCamOffset.z; z < 0; z += PullInStep) {
        if (IsVisibleFrom(base + aim * glm::vec3(targetCamOffset.x, targetCamOffset.y, z))) {
            targetCamOffset.z = z;
            break;
        }
    }

    // With smooth 10 and dt 0.016 the offsets cover 16% of the gap; from 0.1 s upwards the clamp
    // lands them on the target instead of overshooting.
    const float t = std::clamp(smooth * dt, 0.0f, 1.0f);
    smoothPivotOffset += (targetPivotOffset - smoothPivotOffset) * t;
    smoothCamOffset += (targetCamOffset - smoothCamOffset) * t;
    // The avatar's position goes in unsmoothed, so the camera does not trail behind a moving
    // avatar.
    cam->SetPosition(player->Position() + yaw * smoothPivotOffset + aim * smoothCamOffset);
}

bool ThirdPersonOrbitCam::IsVisibleFrom(const glm::vec3& candidate) {
    const glm::vec3 playerPosition = Player()->Position();
    // The ray length is not fitted to the candidate's distance, so casting from both ends covers
    // scenery near either one.
    return RayIsClear(candidate, playerPosition) && RayIsClear(playerPosition, candidate);
}

bool ThirdPersonOrbitCam::RayIsClear(const glm::vec3& from, const glm::vec3& to) {
    // camOffset.z is negative, so the sum is the distance beyond the authored one: 5 m of zoom
    // with z = -3 adds 2 m. Zooming in never shortens the rays.
    const float zoomedOut = _zoomMax > 0 ? std::max(0.0f, _zoomDistance + camOffset.z) : 0.0f;
    const auto hit = engine::PhysicsWorld::Of(App()).Raycast(from, to - from, relCameraPosMag + zoomedOut,
                                                             _visibilityLayers);
    return !hit || hit->collider->IsTrigger() || IsPlayerCollider(hit->collider->Object());
}

bool ThirdPersonOrbitCam::IsPlayerCollider(const engine::GameObject& object) const {
    const engine::Transform* player = Player();
    // Climbs the parent chain so that a collider on a child of the followed transform counts as
    // the avatar.
    for (const engine::Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        if (t == player) {
            return true;
        }
    }
    return false;
}

}  // namespace game
