#pragma once

#include "engine/animation/StateMachineBehaviour.h"

namespace game {

// On the jump state: leaving it ends the jump of the avatar the animator belongs to.
class CharacterJumpBehaviour : public engine::StateMachineBehaviour {
public:
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
};

}  // namespace game
