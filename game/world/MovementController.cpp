/*
 * Walks, jumps and seats the avatar through its rigidbody. NormalMove turns input into a direction
 * and a speed, Jump sets an upward speed in _gravity, and FixedUpdate joins them into the body's
 * velocity and holds the avatar at floor height. During a jump NormalMove changes nothing, so the
 * last direction and speed carry on until OnJumpAnimationEnd. While seated, input and physics
 * steps are both skipped.
 */
#include "game/world/MovementController.h"

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMaskProperty.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Property.h"
#include "game/core/Linker.h"
#include "game/world/CharAnimController.h"

namespace game {

namespace {
// FloorRaycast returns this for a miss, so compare a result with it before using it as a point.
constexpr glm::vec3 NoFloor{0.0f};
}  // namespace

void MovementController::Configure(const nlohmann::json& properties) {
    engine::ReadProperties(properties, {{"rotSpeed", _rotSpeed},
                                        {"floorOffsetY", _floorOffsetY},
                                        {"groundCheck", _groundCheck, engine::ReadLayerMask},
                                        {"rayCastLength", _rayCastLength},
                                        {"rayCastWidth", _rayCastWidth},
                                        {"jumpPower", _jumpPower},
                                        {"moveSpeed", _moveSpeed}});
}

void MovementController::Awake() {
    for (const auto& component : Object().Components()) {
        auto* collider = dynamic_cast<engine::Collider*>(component.get());
        if (!collider) {
            continue;
        }
        // Only the first trigger and the first solid collider are kept, and Seat switches just
        // these two.
        if (collider->IsTrigger() && !_triggerColl) {
            _triggerColl = collider;
        } else if (!collider->IsTrigger() && !_ownColl) {
            _ownColl = collider;
        }
    }
}

engine::Rigidbody* MovementController::Rig() {
    if (!_rig) {
        _rig = Object().GetComponent<engine::Rigidbody>();
    }
    return _rig;
}

CharAnimController* MovementController::Anim() {
    if (!_anim) {
        _anim = Object().GetComponent<CharAnimController>();
    }
    return _anim;
}

glm::vec3 MovementController::FloorRaycast(float offsetX, float offsetZ, float length) const {
    // The ray starts 1 unit above the object's origin, so at unit scale a length of 1.6 reaches
    // 0.6 below it.
    const glm::vec3 origin = GetTransform().TransformPoint({offsetX, 1.0f, offsetZ});
    // The avatar's own colliders hold the ray's origin, so they could never be hit: leaving them out
    // spares the test.
    const auto hit = engine::PhysicsWorld::Of(App()).Raycast(origin, {0, -1, 0}, length, _groundCheck,
                                                             engine::TriggerInteraction::Ignore, &Object());
    return hit ? hit->point : NoFloor;
}

glm::vec3 MovementController::CentreFloorHit() const {
    return FloorRaycast(0, 0, _rayCastLength);
}

glm::vec3 MovementController::FindFloor() {
    return FloorAround(CentreFloorHit());
}

// Averages the centre hit with those of four rays around it, which evens out steps and edges.
// Misses are left out, but the centre is counted without a test, so pass a real hit. With heights
// of 1.0 at the centre, 1.2 and 1.4 at two sides and two misses, the result is 3.6 / 3 = 1.2.
glm::vec3 MovementController::FloorAround(const glm::vec3& centreHit) const {
    glm::vec3 sum = centreHit;
    const glm::vec2 offsets[] = {
        {_rayCastWidth, 0}, {-_rayCastWidth, 0}, {0, _rayCastWidth}, {0, -_rayCastWidth}};
    int count = 0;
    for (const glm::vec2& offset : offsets) {
        const glm::vec3 hit = FloorRaycast(offset.x, offset.y, _rayCastLength);
        if (hit != NoFloor) {
            sum += hit;
            ++count;
        }
    }
    return sum / static_cast<float>(count + 1);
}

// More than a query: it also passes the result to the animator.
bool MovementController::IsGrounded() {
    const bool grounded = CentreFloorHit() != NoFloor;
    if (auto* anim = Anim()) {
        anim->SetGrounded(grounded);
    }
    return grounded;
}

void MovementController::NormalMove(float horizontal, float vertical) {
    if (_isJump || _isSeat) {
        return;
    }
    // Zeroed input runs through the rest of the method, so the avatar stops and the animator hears
    // of speed 0; returning here would leave it walking.
    if (_isControlsDisabled) {
        horizontal = 0;
        vertical = 0;
    }
    // Without a camera (a bot, a headless scene) the world axes stand in for the camera's.
    glm::vec3 forward{0, 0, 1};
    glm::vec3 right{1, 0, 0};
    const Linker* linker = Linker::Instance(App());
    if (const engine::Transform* cam = linker ? linker->CameraTransform() : nullptr) {
        forward = cam->Forward();
        right = cam->Right();
    }
    glm::vec3 d = forward * vertical + right * horizontal;
    const float length = glm::length(d);
    d = length > 1e-5f ? d / length : glm::vec3(0.0f);
    // The vertical part goes after normalising, so a pitched camera shortens the forward walk.
    _moveDirection = {d.x, 0.0f, d.z};
    // Taken from d before flattening, so it is _moveSpeed or 0, however small the input. With the
    // camera pitched 60 degrees down, _moveDirection is 0.5 long and the body walks at half the
    // speed the animator is given.
    _currentSpeed = glm::length(d) * _moveSpeed;
    Turn(App().Time().deltaTime);
    if (auto* anim = Anim()) {
        anim->SetSpeed(_currentSpeed);
    }
}

void MovementController::Turn(float dt) {
    // Without a direction the avatar keeps its facing; normalising zero would give NaN.
    if (_moveDirection == glm::vec3(0.0f)) {
        return;
    }
    engine::Transform& t = GetTransform();
    const glm::quat target = glm::quatLookAtLH(glm::normalize(_moveDirection), glm::vec3(0, 1, 0));
    // Turns by a share of the remaining angle: a _rotSpeed of 10 and dt of 0.02 cover 20 percent
    // per call. The clamp stops a long frame from turning past the target.
    t.SetRotation(glm::slerp(t.Rotation(), target, glm::clamp(_rotSpeed * dt, 0.0f, 1.0f)));
}

void MovementController::Stop() {
    // _moveDirection is left alone; FixedUpdate multiplies it by this zero, so only the vertical
    // speed remains.
    _currentSpeed = 0;
    if (auto* anim = Anim()) {
        anim->SetSpeed(0);
    }
}

void MovementController::Jump() {
    // Seated avatars are refused too: the jump speed would otherwise wait and fire on standing up.
    if (_isSeat || _isControlsDisabled || !IsGrounded()) {
        return;
    }
    _isJump = true;
    if (auto* anim = Anim()) {
        anim->Jump();
    }
    // The next FixedUpdate that moves the body turns this into its upward speed.
    _gravity.y = _jumpPower;
}

void MovementController::Seat(bool seat) {
    _isSeat = seat;
    if (_ownColl) {
        // With the colliders off and the body kinematic, a seat can hold the avatar without
        // physics pushing it out.
        _ownColl->SetEnabled(!seat);
    }
    if (_triggerColl) {
        _triggerColl->SetEnabled(!seat);
    }
    if (auto* rig = Rig()) {
        rig->SetKinematic(seat);
    }
}

void MovementController::SetNormalMoveSpeed(float charHeight) {
    const Linker* linker = Linker::Instance(App());
    if (!linker) {
        return;
    }
    const GameData& data = linker->GameDataAsset();
    if (data.CharactersMinHeight <= 0) {
        App().GetLog().Error("CharactersMinHeight of the game data must be above 0.");
        return;
    }
    // Speed grows in proportion to height: a base speed of 3, a minimum height of 1.5 and a height
    // of 1.8 give 3 * 1.2 = 3.6.
    _moveSpeed = data.CharactersBaseSpeed * (charHeight / data.CharactersMinHeight);
}

void MovementController::SetEqualMoveSpeed() {
    if (const Linker* linker = Linker::Instance(App())) {
        _moveSpeed = linker->GameDataAsset().CharactersEqualSpeed;
    }
}

void MovementController::OnJumpAnimationEnd() {
    // NormalMove accepts input again from here on; if this call never came, the avatar would keep
    // its last direction and speed.
    _isJump = false;
    if (auto* anim = Anim()) {
        anim->ApplyRootMotion(false);
    }
}

void MovementController::FixedUpdate(float dt) {
    engine::Rigidbody* rig = Rig();
    // A kinematic body is placed by others: a seat, or the owner's states on a remote copy.
    if (_isSeat || !rig || rig->IsKinematic()) {
        return;
    }
    // Kept for FloorAround below, which spares casting the centre ray twice.
    const glm::vec3 centreHit = CentreFloorHit();
    const bool floorInReach = centreHit != NoFloor;
    if (!floorInReach) {
        // Fall speed builds up only while no floor is in reach: gravity of -9.81 and dt of 0.02
        // add -0.196 per step.
        _gravity.y += engine::PhysicsWorld::Of(App()).Gravity().y * dt;
    }
    rig->SetVelocity(_moveDirection * _currentSpeed + _gravity);
    if (!floorInReach) {
        return;
    }
    const glm::vec3 position = rig->Position();
    const glm::vec3 target{position.x, FloorAround(centreHit).y + _floorOffsetY, position.z};
    // A rising body is left alone, or the first step of a jump would be pulled back to the floor
    // and its speed cleared.
    if (target == position || rig->Velocity().y > 0) {
        return;
    }
    rig->MovePosition(target);
    // Ends the fall, so the speed gathered in the air does not press on the body in later steps.
    _gravity.y = 0;
}

}  // namespace game
