#pragma once

#include <string>

#include "engine/scene/GameObject.h"

namespace engine {
class Animator;
}

namespace game {

class MovementController;

// Feeds the avatar's animator (speed, jump, ground, seat, flag) and plays social animations on every
// client. The owner may start one social animation per delay; its controls stay off until the
// animation's state ends.
class CharAnimController : public engine::Component {
public:
    void SetSpeed(float speed);
    void SetGrounded(bool grounded);
    void Jump();
    void Seat(bool seat);
    void SetFlag(bool handle);
    void SetAvatar(const std::string& rigName);  // the character's rig description
    void ApplyRootMotion(bool apply);

    // Owner only; refused while the delay of the previous one runs.
    void CmdSetSocial(int animIndex);
    // The animator left a social animation state.
    void OnSocialAnimEnd();

    bool IsDelay() const { return _isDelay; }
    float AnimationTimer() const { return _animationTimer; }  // seconds left of the delay

    engine::Animator* Animator();  // on the avatar's object or, failing that, below it; may be null

    void Configure(const nlohmann::json& properties) override;  // "animationDelay" (seconds)

protected:
    void Awake() override;
    void Update(float dt) override;

private:
    void RpcSyncSocial(int animIndex);
    MovementController* Movement();

    float _animationDelay = 5.0f;  // seconds before the owner may start another social animation
    float _animationTimer = 5.0f;
    bool _isDelay = false;
    engine::Ref<engine::Animator> _anim;
    MovementController* _movementController = nullptr;
};

}  // namespace game
