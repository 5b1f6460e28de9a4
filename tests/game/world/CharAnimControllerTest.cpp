/*
 * Checks how the animation controller, the movement controller and the animator of one avatar work
 * together. Calls on the animation controller must set animator parameters, a social animation
 * must hold the controls until its state ends, and the end of a jump must give walking back. Time
 * passes only through the frames a test runs, so waits are exact.
 */
#include "game/world/CharAnimController.h"

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "game/world/MovementController.h"
#include "world/WorldTestScene.h"

namespace game {
namespace {

using testing::WorldTestScene;

struct SocialScene {
    WorldTestScene scene;
    engine::GameObject* avatar = nullptr;
    MovementController* movement = nullptr;
    CharAnimController* anim = nullptr;
    engine::Animator* animator = nullptr;

    SocialScene() {
        scene.Floor();
        scene.Camera({0, 0, 0});
        avatar = &scene.Avatar({1, 0, 1});
        movement = avatar->GetComponent<MovementController>();
        anim = avatar->GetComponent<CharAnimController>();
        animator = avatar->GetComponent<engine::Animator>();
        // Lets the new components run for two frames before the test body uses them.
        scene.Frames(2);
    }
    // Counts 60 frames to a second. Adding 0.5 rounds to the nearest frame, so 1.1 s is 66 frames
    // even if the product falls just below it.
    void Seconds(float s) { scene.Frames(static_cast<int>(s * 60 + 0.5f)); }
};

TEST(CharAnimController, SocialAnimationTakesTheControlsUntilItsStateEnds) {
    SocialScene s;
    s.anim->CmdSetSocial(2);
    EXPECT_EQ(s.animator->GetInteger("SocialType"), 2) << "offline the call runs here at once";
    EXPECT_TRUE(s.movement->IsControlsDisabled());
    // The parameter is set within the call, but the state is checked only after a frame has let
    // the animator act on it.
    s.scene.Frames(1);
    EXPECT_TRUE(s.animator->IsInState("Social"));

    s.movement->Jump();
    EXPECT_FALSE(s.movement->IsJumping()) << "a jump during a social animation is refused";
    s.movement->NormalMove(0, 1);
    EXPECT_EQ(s.movement->CurrentSpeed(), 0.0f) << "input counts as zero";

    s.Seconds(1.1f);
    EXPECT_FALSE(s.animator->IsInState("Social"));
    EXPECT_FALSE(s.movement->IsControlsDisabled()) << "leaving the state gives the controls back";
    s.movement->NormalMove(0, 1);
    EXPECT_GT(s.movement->CurrentSpeed(), 0.0f);
}

TEST(CharAnimController, SecondSocialAnimationWaitsFiveSecondsFromTheFirst) {
    SocialScene s;
    s.anim->CmdSetSocial(1);
    struct Step {
        float waitSeconds;  // since the previous step
        bool accepted;
    };
    // Measured from the first animation, the tries come at 0.5, 3.5 and 5.1 seconds. The third
    // comes only 1.6 seconds after the second, so it passes only if refused tries do not restart
    // the delay.
    const Step steps[] = {{0.5f, false}, {3.0f, false}, {1.6f, true}};
    // Each try uses a new number, none equal to the first animation's 1, so a match in the
    // animator means that this very call was accepted.
    int index = 3;
    for (const Step& step : steps) {
        s.Seconds(step.waitSeconds);
        s.anim->CmdSetSocial(index);
        SCOPED_TRACE(::testing::Message() << "animation " << index);
        EXPECT_EQ(s.animator->GetInteger("SocialType") == index, step.accepted);
        ++index;
    }
    EXPECT_TRUE(s.anim->IsDelay()) << "the accepted one starts a new delay";
}

TEST(CharAnimController, JumpStateEndGivesWalkingBack) {
    SocialScene s;
    s.movement->Jump();
    ASSERT_TRUE(s.movement->IsJumping());
    // Switched on by hand, so that the check below can see the end of the jump switch it off.
    s.animator->SetApplyRootMotion(true);
    s.Seconds(0.6f);
    EXPECT_FALSE(s.movement->IsJumping());
    EXPECT_FALSE(s.animator->ApplyRootMotion()) << "root motion is switched off with the jump";
}

TEST(CharAnimController, ParametersReachTheAnimator) {
    SocialScene s;
    s.anim->Seat(true);
    // The animator's parameter is named FlagHandle, not Flag. None of these calls needs a frame
    // before its value can be read.
    s.anim->SetFlag(true);
    s.anim->SetGrounded(false);
    s.anim->SetAvatar("Rig_Tall");
    EXPECT_TRUE(s.animator->GetBool("Seat"));
    EXPECT_TRUE(s.animator->GetBool("FlagHandle"));
    EXPECT_FALSE(s.animator->GetBool("Grounded"));
    EXPECT_EQ(s.animator->Avatar(), "Rig_Tall");
}

}  // namespace
}  // namespace game
