#pragma once

#include "engine/animation/StateMachineBehaviour.h"

namespace game {

// On the social animation states: leaving one gives the avatar's controls back.
class SocialAnimBehaviour : public engine::StateMachineBehaviour {
public:
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
};

}  // namespace game
