/*
 * Passes movement state to the avatar's animator and runs social animations across the network.
 * CmdSetSocial, on the owner, takes the controls away, starts the delay and sends the RPC to all;
 * RpcSyncSocial then plays the animation and its sound on each receiver. Two separate events
 * finish it: Update runs the delay out, and OnSocialAnimEnd gives the controls back. Without an
 * animator the setters do nothing.
 */
#include "game/world/CharAnimController.h"

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "game/net/NetworkView.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundPlayer3D.h"
#include "game/ui/GameManager.h"
#include "game/world/MovementController.h"

namespace game {

namespace {
constexpr int SpeedId = engine::AnimatorHash("Speed");
constexpr int JumpId = engine::AnimatorHash("Jump");
constexpr int GroundedId = engine::AnimatorHash("Grounded");
constexpr int SeatId = engine::AnimatorHash("Seat");
constexpr int FlagHandleId = engine::AnimatorHash("FlagHandle");
constexpr int SocialId = engine::AnimatorHash("Social");
constexpr int SocialTypeId = engine::AnimatorHash("SocialType");
constexpr const char* SyncSocialRpc = "RpcSyncSocial";
}  // namespace

void CharAnimController::Configure(const nlohmann::json& properties) {
    engine::ReadProperties(properties, {{"animationDelay", _animationDelay}});
    _animationTimer = _animationDelay;
}

void CharAnimController::Awake() {
    if (auto* view = Object().GetComponent<NetworkView>()) {
        // The handler captures this component, and the first RPC argument is ignored. Without a
        // NetworkView nothing is registered, and CmdSetSocial refuses as well.
        view->RegisterRpc<int>(SyncSocialRpc, [this](int, int animIndex) { RpcSyncSocial(animIndex); });
    }
}

engine::Animator* CharAnimController::Animator() {
    // The search repeats while the reference is empty, so an animator that appears later is still
    // found.
    if (!_anim) {
        _anim = Object().GetComponentInChildren<engine::Animator>();
    }
    return _anim.Get();
}

MovementController* CharAnimController::Movement() {
    if (!_movementController) {
        _movementController = Object().GetComponent<MovementController>();
    }
    return _movementController;
}

void CharAnimController::SetSpeed(float speed) {
    if (auto* anim = Animator()) {
        anim->SetFloat(SpeedId, speed);
    }
}

void CharAnimController::SetGrounded(bool grounded) {
    if (auto* anim = Animator()) {
        anim->SetBool(GroundedId, grounded);
    }
}

void CharAnimController::Jump() {
    if (auto* anim = Animator()) {
        anim->SetTrigger(JumpId);
    }
}

void CharAnimController::Seat(bool seat) {
    if (auto* anim = Animator()) {
        anim->SetBool(SeatId, seat);
    }
}

void CharAnimController::SetFlag(bool handle) {
    if (auto* anim = Animator()) {
        anim->SetBool(FlagHandleId, handle);
    }
}

void CharAnimController::SetAvatar(const std::string& rigName) {
    if (auto* anim = Animator()) {
        anim->SetAvatar(rigName);
    }
}

void CharAnimController::ApplyRootMotion(bool apply) {
    if (auto* anim = Animator()) {
        anim->SetApplyRootMotion(apply);
    }
}

void CharAnimController::CmdSetSocial(int animIndex) {
    auto* view = Object().GetComponent<NetworkView>();
    // Only the owner passes, which keeps a remote copy from starting an animation for someone
    // else.
    if (!view || !view->IsMine() || _isDelay) {
        return;
    }
    _isDelay = true;
    _animationTimer = _animationDelay;
    if (auto* movement = Movement()) {
        movement->DisableControls(true);
    }
    view->Rpc(SyncSocialRpc, RpcTarget::All, MakeRpcArgs(animIndex));
}

void CharAnimController::RpcSyncSocial(int animIndex) {
    if (auto* anim = Animator()) {
        // The type is set before the trigger, so that the transition the trigger starts already
        // sees the right animation.
        anim->SetInteger(SocialTypeId, animIndex);
        anim->SetTrigger(SocialId);
    }
    const auto* view = Object().GetComponent<NetworkView>();
    const GameManager* menu = GameManager::Instance(App());
    // A banned player's animation has already been triggered at this point; only the sound is left
    // out.
    if (view && menu && menu->IsPlayerBanned(view->OwnerActor())) {
        return;
    }
    SoundManager* sounds = SoundManager::Instance(App());
    if (!sounds) {
        return;
    }
    auto* player = Object().GetComponentInChildren<SoundPlayer3D>();
    if (auto clip = sounds->GetAnimationAudio(animIndex); clip && player) {
        player->PlaySound(std::move(clip));
    }
}

void CharAnimController::OnSocialAnimEnd() {
    if (auto* movement = Movement()) {
        movement->DisableControls(false);
    }
}

void CharAnimController::Update(float dt) {
    if (!_isDelay) {
        return;
    }
    // With a delay of 5 s and updates of 0.02 s, the owner may start again after about 250
    // updates, whether or not the animation has ended.
    _animationTimer -= dt;
    if (_animationTimer <= 0) {
        _isDelay = false;
        // Refilled at once, so AnimationTimer() reads the full delay while idle, not zero or a
        // small negative rest.
        _animationTimer = _animationDelay;
    }
}

}  // namespace game
