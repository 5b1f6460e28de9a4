/*
 * Reports the end of the jump state to the MovementController on the animator's object or above
 * it, which ignores movement input until then.
 */
#include "game/world/CharacterJumpBehaviour.h"

#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "game/world/MovementController.h"

namespace game {

void CharacterJumpBehaviour::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&) {
    if (auto* movement = animator.Object().GetComponentInParent<MovementController>()) {
        movement->OnJumpAnimationEnd();
    }
}

}  // namespace game
