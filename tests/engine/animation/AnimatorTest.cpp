/*
 * Drives an Animator through a small avatar controller and checks which state it holds after a
 * number of frames. AnimatorScene builds an application with one animated object, records the
 * entered and exited state names, and runs one frame so that a test starts in Idle. Tests then set
 * parameters, step frames and compare states, events and callbacks. A frame without a given length
 * lasts 1/60 s, and that is what the frame counts are based on. The last two tests create objects
 * from JSON templates instead, to see how controllers are found, shared or refused.
 */
#include "engine/animation/Animator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/AnimatorControllerLibrary.h"
#include "engine/core/TestApplication.h"

namespace {

using engine::Animator;
using enginetest::TestApplication;

// Idle ⇄ Walk by speed, a jump from any state on a trigger that ends by exit time, a social state
// chosen by an integer, a seat held by a bool.
constexpr const char* AvatarController = R"({
    "parameters": [
        {"name": "Speed", "type": "float"}, {"name": "Jump", "type": "trigger"},
        {"name": "Seat", "type": "bool"}, {"name": "SocialType", "type": "int", "default": -1},
        {"name": "Social", "type": "trigger"}
    ],
    "defaultState": "Idle",
    "states": [
        {"name": "Walk", "length": 1.0, "loop": true},
        {"name": "Idle", "length": 2.0, "loop": true},
        {"name": "Jump", "length": 0.5, "behaviours": ["JumpEnd"]},
        {"name": "Wave", "length": 1.5},
        {"name": "Sit", "length": 1.0, "loop": true}
    ],
    "transitions": [
        {"from": "Any State", "to": "Jump", "conditions": [{"parameter": "Jump", "mode": "If"}]},
        {"from": "Any State", "to": "Sit", "conditions": [{"parameter": "Seat", "mode": "If"}]},
        {"from": "Idle", "to": "Wave", "conditions": [{"parameter": "Social", "mode": "If"},
                                                      {"parameter": "SocialType", "mode": "Equals", "threshold": 2}]},
        {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.1}]},
        {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.1}]},
        {"from": "Jump", "to": "Idle", "hasExitTime": true, "exitTime": 1.0},
        {"from": "Wave", "to": "Idle", "hasExitTime": true, "exitTime": 1.0},
        {"from": "Sit", "to": "Idle", "conditions": [{"parameter": "Seat", "mode": "IfNot"}]}
    ]
})";

// Counts how often the Jump state is left. The counter belongs to the scene and is reached through
// `exits`, which is dereferenced unchecked, so the factory has to set it before the behaviour is
// used.
struct JumpEnd : engine::StateMachineBehaviour {
    int* exits = nullptr;
    void OnStateExit(Animator&, const engine::AnimatorStateInfo& state) override {
        EXPECT_EQ(state.name, "Jump");
        ++*exits;
    }
};

// Handlers and the factory capture `this`, so a scene must stay where it was built. Members are
// destroyed in reverse order: the connections go first, ending the subscriptions while the vectors
// they push into still exist, and the application goes last.
struct AnimatorScene {
    TestApplication app;
    int jumpExits = 0;
    std::vector<std::string> exited;
    std::vector<std::string> entered;
    Animator* animator = nullptr;
    engine::Connection onExit;
    engine::Connection onEnter;

    AnimatorScene() {
        engine::RegisterAnimationComponents(app->ComponentTypes());
        // The factory has to be registered before Configure reads the controller, because the Jump
        // state asks for "JumpEnd" by name and a controller with an unknown behaviour is refused.
        auto& types = engine::StateMachineBehaviourTypes::Of(*app);
        types.Register("JumpEnd", engine::StateMachineBehaviourTypes::Factory([this] {
                           auto b = std::make_unique<JumpEnd>();
                           b->exits = &jumpExits;
                           return b;
                       }));
        animator = &app->CreateObject("Avatar").AddComponent<Animator>();
        animator->Configure({{"controller", nlohmann::json::parse(AvatarController)}});
        // Both subscriptions are made before the first frame runs. The default state is entered in
        // that frame and not in Configure, which is why `entered` begins with "Idle".
        onExit =
            animator->StateExitedEvent().Subscribe([this](const std::string& s) { exited.push_back(s); });
        onEnter =
            animator->StateEnteredEvent().Subscribe([this](const std::string& s) { entered.push_back(s); });
        app.Frames(1);
    }
    std::string State() const { return animator->CurrentState().name; }
};

// Thirty frames are 0.5 s, a quarter of the 2 s Idle clip. The frame in the scene's constructor
// that enters Idle adds no time to it: 31 counted frames would give about 0.258 and miss the
// tolerance.
TEST(Animator, StartsInDefaultStateWithDefaults) {
    AnimatorScene s;
    EXPECT_EQ(s.State(), "Idle");
    EXPECT_EQ(s.entered, std::vector<std::string>{"Idle"});
    EXPECT_EQ(s.animator->GetInteger("SocialType"), -1);
    EXPECT_FLOAT_EQ(s.animator->CurrentState().length, 2.0f);
    s.app.Frames(30);
    EXPECT_NEAR(s.animator->CurrentState().normalizedTime, 0.25f, 1e-4f);
}

TEST(Animator, TriggerIsConsumedByTheTransitionThatTakesIt) {
    AnimatorScene s;
    s.animator->SetTrigger("Jump");
    EXPECT_TRUE(s.animator->IsTriggerSet("Jump"));
    s.app.Frames(1);
    EXPECT_EQ(s.State(), "Jump");
    EXPECT_FALSE(s.animator->IsTriggerSet("Jump")) << "consumed";
    // One second is twice the length of the jump. Had the trigger stayed set, the any-state
    // transition would have started another jump as soon as Idle was reached.
    s.app.Frames(60);
    EXPECT_EQ(s.State(), "Idle");
    EXPECT_EQ(s.jumpExits, 1) << "a consumed trigger does not jump again";
}

// A trigger that no transition can use stays set, however many frames pass. Social is raised while
// sitting, where no transition asks for it, and is used up only when Idle leads to Wave.
TEST(Animator, TriggerWaitsUntilATransitionCanUseIt) {
    AnimatorScene s;
    s.animator->SetBool("Seat", true);
    s.app.Frames(1);
    ASSERT_EQ(s.State(), "Sit");
    s.animator->SetTrigger("Social");  // only Idle leads to Wave
    s.app.Frames(10);
    EXPECT_TRUE(s.animator->IsTriggerSet("Social"));
    s.animator->SetInteger("SocialType", 2);
    s.animator->SetBool("Seat", false);
    // Leaving the seat and starting the wave take a frame each, since a single transition is taken
    // per frame: Sit to Idle first, then Idle to Wave.
    s.app.Frames(1);
    EXPECT_EQ(s.State(), "Idle");
    s.app.Frames(1);
    EXPECT_EQ(s.State(), "Wave");
    EXPECT_FALSE(s.animator->IsTriggerSet("Social"));
}

// The exit time is a fraction of the clip, so 1.0 on the 0.5 s Jump clip means 0.5 s. The first
// frame only enters the state, the next 27 bring it to 0.45 s, and six more carry it past the end.
TEST(Animator, ExitTimeLeavesAfterTheClipLength) {
    AnimatorScene s;
    s.animator->SetTrigger("Jump");
    s.app.Frames(1);
    s.app.Frames(27);  // 0.45 s of a 0.5 s clip
    EXPECT_EQ(s.State(), "Jump");
    EXPECT_EQ(s.jumpExits, 0);
    s.app.Frames(6);  // 0.55 s
    EXPECT_EQ(s.State(), "Idle");
}

// Two seconds leave plenty of room for a second exit that must not come. Idle appears twice among
// the entries but once among the exits, because the animator is still in it at the end.
TEST(Animator, StateExitCallbackFiresOnceWhenLeaving) {
    AnimatorScene s;
    s.animator->SetTrigger("Jump");
    s.app.Frames(120);
    EXPECT_EQ(s.jumpExits, 1);
    EXPECT_EQ(s.exited, (std::vector<std::string>{"Idle", "Jump"}));
    EXPECT_EQ(s.entered, (std::vector<std::string>{"Idle", "Jump", "Idle"}));
}

// Unlike a trigger, the bool is not used up, so the any-state transition to Sit has its condition
// met in each of the 30 frames. Entering again would restart the clip and add further "Sit"
// entries.
TEST(Animator, AnyStateDoesNotReenterTheStateItHolds) {
    AnimatorScene s;
    s.animator->SetBool("Seat", true);
    s.app.Frames(30);
    EXPECT_EQ(s.State(), "Sit");
    EXPECT_EQ(s.entered, (std::vector<std::string>{"Idle", "Sit"}));
}

TEST(Animator, ConditionsOnFloatsAndIntegers) {
    struct Case {
        const char* name;
        float speed;
        int socialType;
        const char* expected;
    };
    // The Social trigger is raised in each case, so the integer alone decides whether Idle may go
    // to Wave. Greater is strict: a speed of 0.1 against the threshold 0.1 stays in Idle. With
    // speed 0.5 and type 0 the Wave transition fails its Equals 2 condition and the later Walk
    // transition is taken.
    const Case cases[] = {
        {"still", 0.0f, 2, "Wave"},
        {"threshold is not greater", 0.1f, 0, "Idle"},
        {"walking", 0.5f, 0, "Walk"},
        {"other social", 0.0f, 3, "Idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case keeps parameters and state from leaking into the next one.
        AnimatorScene s;
        s.animator->SetFloat("Speed", c.speed);
        s.animator->SetInteger("SocialType", c.socialType);
        s.animator->SetTrigger("Social");
        s.app.Frames(1);
        EXPECT_EQ(s.State(), c.expected);
    }
}

// Parameters come out in the order of the definition, with a pending trigger included, and
// SetParameters on a second animator reproduces them exactly. No frame runs after the values are
// set, so no transition can use up Social before it is compared.
TEST(Animator, ParameterListRoundTrip) {
    AnimatorScene source;
    source.animator->SetFloat("Speed", 3.5f);
    source.animator->SetBool("Seat", true);
    source.animator->SetInteger("SocialType", 4);
    source.animator->SetTrigger("Social");
    const auto list = source.animator->Parameters();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].name, "Speed");
    EXPECT_EQ(list[0].type, engine::AnimatorParameterType::Float);
    EXPECT_FLOAT_EQ(list[0].floatValue, 3.5f);

    AnimatorScene copy;
    copy.animator->SetParameters(list);
    EXPECT_EQ(copy.animator->Parameters(), list);
    EXPECT_TRUE(copy.animator->IsTriggerSet("Social"));

    // Unknown names and wrong types are skipped, not applied.
    copy.animator->SetParameters({{"Speed", engine::AnimatorParameterType::Int, 0, 9, false},
                                  {"Missing", engine::AnimatorParameterType::Float, 1, 0, false}});
    // The entry for Speed was marked Int while the parameter is a float, so the 3.5 taken over
    // from the first list must still be there.
    EXPECT_FLOAT_EQ(copy.animator->GetFloat("Speed"), 3.5f);
}

// Six faulty calls give two errors, one for each name. "Sped" does not exist, and "Jump" exists
// but with another type, which is treated the same way.
TEST(Animator, UnknownParameterIsReportedOnceAndIgnored) {
    AnimatorScene s;
    for (int i = 0; i < 3; ++i) {
        s.animator->SetFloat("Sped", 1.0f);
        s.animator->SetFloat("Jump", 1.0f);  // a trigger, not a float
    }
    EXPECT_EQ(s.app->GetLog().Errors().size(), 2u);
    EXPECT_TRUE(s.app->GetLog().Contains("Animator of Avatar has no float parameter Jump."));
    EXPECT_FLOAT_EQ(s.animator->GetFloat(engine::AnimatorHash("Speed")), 0.0f);
}

TEST(Animator, HashesNameParametersLikeTheirText) {
    AnimatorScene s;
    // Being constexpr, the hash has to be computable at compile time. A value set through it must
    // be readable through the text, so both forms reach the same parameter.
    constexpr int speed = engine::AnimatorHash("Speed");
    s.animator->SetFloat(speed, 2.0f);
    EXPECT_FLOAT_EQ(s.animator->GetFloat("Speed"), 2.0f);
}

// No frame is run between Play and the checks, so the switch, its start at half the clip and the
// exit event all have to happen inside the call. An unknown state name returns false and leaves
// the current state alone.
TEST(Animator, PlaySwitchesAtOnceWithExitAndEnter) {
    AnimatorScene s;
    EXPECT_TRUE(s.animator->Play("Wave", 0.5f));
    EXPECT_EQ(s.State(), "Wave");
    EXPECT_FLOAT_EQ(s.animator->CurrentState().normalizedTime, 0.5f);
    EXPECT_EQ(s.exited, std::vector<std::string>{"Idle"});
    EXPECT_FALSE(s.animator->Play("Nowhere"));
    EXPECT_EQ(s.State(), "Wave");
}

// Changing the avatar or the root motion flag in mid-jump must neither restart the controller nor
// drop the state. After five frames of the jump, 60 more are ample to finish it, and the behaviour
// sees exactly one exit.
TEST(Animator, RigChangeKeepsTheStateInProgress) {
    AnimatorScene s;
    s.animator->SetTrigger("Jump");
    s.app.Frames(5);
    s.animator->SetAvatar("TallRig");
    s.animator->SetApplyRootMotion(true);
    EXPECT_EQ(s.State(), "Jump");
    s.app.Frames(60);
    EXPECT_EQ(s.jumpExits, 1) << "the jump still ends";
    EXPECT_EQ(s.animator->Avatar(), "TallRig");
    EXPECT_TRUE(s.animator->ApplyRootMotion());
}

TEST(Animator, DisabledAnimatorStandsStill) {
    AnimatorScene s;
    s.animator->SetTrigger("Jump");
    s.app.Frames(1);
    s.animator->SetEnabled(false);
    // One second would be enough to finish the 0.5 s jump if time still ran. The state stays put
    // while disabled and goes on to Idle once the animator is enabled again.
    s.app.Frames(60);
    EXPECT_EQ(s.State(), "Jump");
    s.animator->SetEnabled(true);
    s.app.Frames(60);
    EXPECT_EQ(s.State(), "Idle");
}

TEST(Animator, TemplatesShareControllerResourcesByName) {
    TestApplication app;
    engine::RegisterAnimationComponents(app->ComponentTypes());
    // A controller given as a plain name is looked up as a .txt file under content/resources, so
    // the file has to be in place before the first object asks for it.
    std::filesystem::create_directories(app.Dir() / "content" / "resources");
    std::ofstream(app.Dir() / "content" / "resources" / "Simple.txt")
        << R"({"states": [{"name": "Idle", "length": 1}], "parameters": [{"name": "Speed", "type": "float"}]})";
    const auto definition = nlohmann::json::parse(
        R"({"components": [{"type": "Animator", "controller": "Simple", "avatar": "Rig", "applyRootMotion": true}]})");

    auto* first = app->InstantiateJson(definition, "a");
    auto* second = app->InstantiateJson(definition, "b");
    ASSERT_TRUE(first && second);
    const auto* a = first->GetComponent<Animator>();
    // Two objects made from the same template must hold the very same controller, not two equal
    // copies.
    EXPECT_EQ(a->Controller(), second->GetComponent<Animator>()->Controller());
    EXPECT_EQ(a->Avatar(), "Rig");
    EXPECT_TRUE(a->ApplyRootMotion());

    const auto missing =
        nlohmann::json::parse(R"({"components": [{"type": "Animator", "controller": "Nope"}]})");
    // The object and its Animator are still created when the name is not found. Only the
    // controller property is refused, and the log tells both that the lookup failed and which
    // property was affected.
    auto* withoutController = app->InstantiateJson(missing, "c");
    ASSERT_NE(withoutController, nullptr) << "a controller that is not there costs only the controller";
    EXPECT_EQ(withoutController->GetComponent<Animator>()->Controller(), nullptr);
    EXPECT_TRUE(app->GetLog().Contains("Animator controller Nope was not found."));
    EXPECT_TRUE(app->GetLog().Contains("property \"controller\" = \"Nope\" is refused"));
}

// The controller is written inline here, and no behaviour factory is registered. One unknown name
// refuses the whole controller, not just the behaviour, while the object itself is still created.
TEST(Animator, UnregisteredBehaviourInTemplateLeavesTheAnimatorWithoutItsController) {
    TestApplication app;
    engine::RegisterAnimationComponents(app->ComponentTypes());
    const auto definition = nlohmann::json::parse(R"({"components": [{"type": "Animator", "controller":
        {"states": [{"name": "Idle", "length": 1, "behaviours": ["Unknown"]}]}}]})");
    auto* object = app->InstantiateJson(definition, "t");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetComponent<Animator>()->Controller(), nullptr);
    EXPECT_TRUE(app->GetLog().Contains("unknown state behaviour Unknown"));
}

}  // namespace
