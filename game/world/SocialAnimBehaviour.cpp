/*
 * Passes the exit from an animator state on to the CharAnimController found from the animator's
 * object upwards; without one nothing happens.
 */
#include "game/world/SocialAnimBehaviour.h"

#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "game/world/CharAnimController.h"

namespace game {

void SocialAnimBehaviour::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&) {
    if (auto* anim = animator.Object().GetComponentInParent<CharAnimController>()) {
        anim->OnSocialAnimEnd();
    }
}

}  // namespace game
