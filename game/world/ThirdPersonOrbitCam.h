#pragma once

#include <glm/glm.hpp>

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Camera;
}

namespace game {

// The location's camera: orbits the local avatar from behind, turned by the look control scaled by
// the player's sensitivity, and pulled in when scenery would hide the avatar. It is the current
// camera of the registry from its creation; it follows only after Init.
class ThirdPersonOrbitCam : public engine::Component {
public:
    // Starts following the local avatar; the avatar calls it when it starts.
    void Init();
    // The transform followed: the one set here, else the registry's local avatar.
    engine::Transform* Player() const;
    void SetPlayer(engine::Transform* player) { _player = player; }

    float AngleH() const { return angleH; }  // yaw, degrees
    float AngleV() const { return angleV; }  // pitch, degrees; positive looks up
    const glm::vec3& TargetCamOffset() const { return targetCamOffset; }

    // Metres from the pivot to the camera, as the wheel has set it; -camOffset.z until the wheel moves.
    float ZoomDistance() const { return _zoomDistance; }

    // "pivotOffset", "camOffset" ([x, y, z]), "smooth", "horizontalAimingSpeed", "verticalAimingSpeed",
    // "maxVerticalAngle", "minVerticalAngle", "sprintFOV", "visibilityLayers" (list of layers),
    // "zoomMin", "zoomMax" (metres the axis "Zoom" may bring the camera to; both 0: no zoom),
    // "zoomStep" (metres per unit of the axis)
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void LateUpdate(float dt) override;

private:
    void ApplyLook(float dt);
    void ApplyZoom();
    bool IsVisibleFrom(const glm::vec3& candidate);
    bool RayIsClear(const glm::vec3& from, const glm::vec3& to);
    bool IsPlayerCollider(const engine::GameObject& object) const;

    glm::vec3 pivotOffset{0, 1, 0};     // orbited point, from the avatar, turned with the yaw
    glm::vec3 camOffset{0, 0.7f, -3};   // camera from the pivot, turned with the full rotation
    float smooth = 10;                  // per second
    float horizontalAimingSpeed = 100;  // degrees per second at full deflection
    float verticalAimingSpeed = 100;
    float maxVerticalAngle = 30;
    float minVerticalAngle = -60;
    float sprintFOV = 100;
    bool _sprint = false;
    engine::LayerMask _visibilityLayers = engine::AllLayers;
    float _zoomMin = 0;  // metres; with _zoomMax 0 the wheel does nothing
    float _zoomMax = 0;
    float _zoomStep = 0.5f;
    float _zoomDistance = 3;  // metres behind the pivot, replaces -camOffset.z

    bool _inited = false;
    float angleH = 0;
    float angleV = 0;
    engine::Transform* cam = nullptr;
    engine::Camera* _camComponent = nullptr;
    glm::vec3 relCameraPos{0.0f};
    float relCameraPosMag = 0;  // length of the visibility rays
    glm::vec3 smoothPivotOffset{0.0f};
    glm::vec3 smoothCamOffset{0.0f};
    glm::vec3 targetPivotOffset{0.0f};
    glm::vec3 targetCamOffset{0.0f};
    float defaultFOV = 60;
    float targetFOV = 60;
    engine::Ref<engine::Transform> _player;
};

}  // namespace game
