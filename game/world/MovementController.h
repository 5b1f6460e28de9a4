#pragma once

#include <glm/glm.hpp>

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class CharAnimController;

// Walks the avatar as a body steered by velocity: camera-relative input at a fixed speed, a vertical
// speed that gravity and jumps change, and floor rays that hold the body at the averaged floor height.
// The owner's input calls NormalMove/Stop/Jump each frame; the physics step moves only a dynamic body.
class MovementController : public engine::Component {
public:
    void NormalMove(float horizontal, float vertical);
    void Stop();        // speed 0; the direction stays
    void Jump();        // refused while airborne, seated or with the controls disabled
    bool IsGrounded();  // the centre floor ray hits; also sets "Grounded"
    void Seat(bool seat);
    // From the catalogue: its base speed scaled by charHeight over its reference height.
    void SetNormalMoveSpeed(float charHeight);
    void SetEqualMoveSpeed();  // the catalogue's one speed of a flag game
    void DisableControls(bool disable) { _isControlsDisabled = disable; }
    void OnJumpAnimationEnd();

    // The hit point of a ray cast down from the avatar's local point (offsetX, 1, offsetZ), or zero
    // when nothing on the floor layers is within length.
    glm::vec3 FloorRaycast(float offsetX, float offsetZ, float length) const;
    // The mean of the centre hit and the outer hits; the centre always counts in the divisor.
    glm::vec3 FindFloor();

    float MoveSpeed() const { return _moveSpeed; }
    float CurrentSpeed() const { return _currentSpeed; }
    const glm::vec3& MoveDirection() const { return _moveDirection; }
    float VerticalSpeed() const { return _gravity.y; }
    bool IsJumping() const { return _isJump; }
    bool IsSeated() const { return _isSeat; }
    bool IsControlsDisabled() const { return _isControlsDisabled; }

    engine::Rigidbody* Rig();
    CharAnimController* Anim();

    // "rotSpeed", "floorOffsetY", "groundCheck" (list of layers), "rayCastLength", "rayCastWidth",
    // "jumpPower", "moveSpeed"
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void FixedUpdate(float dt) override;

private:
    void Turn(float dt);
    glm::vec3 CentreFloorHit() const;  // FloorRaycast at the centre, with the configured length
    // The mean of the centre hit and the hits of the four outer rays.
    glm::vec3 FloorAround(const glm::vec3& centreHit) const;

    engine::Collider* _ownColl = nullptr;      // the first solid collider of the avatar's object
    engine::Collider* _triggerColl = nullptr;  // the first trigger volume of the avatar's object
    float _rotSpeed = 10.0f;                   // turning rate factor per second
    float _floorOffsetY = 0.0f;                // body position above the averaged floor
    engine::LayerMask _groundCheck = engine::AllLayers;
    float _rayCastLength = 1.6f;
    float _rayCastWidth = 0.4f;  // sideways offset of the outer floor rays
    float _jumpPower = 10.0f;    // m/s upwards
    float _moveSpeed = 5.0f;
    glm::vec3 _gravity{0.0f};  // added to the walking velocity; only y changes
    float _currentSpeed = 0.0f;
    glm::vec3 _moveDirection{0.0f};  // horizontal
    bool _isControlsDisabled = false;
    bool _isJump = false;
    bool _isSeat = false;
    engine::Rigidbody* _rig = nullptr;
    CharAnimController* _anim = nullptr;
};

}  // namespace game
