/*
 * Plays a shipped character's clips through MeshRenderer, with and without an Animator above it,
 * and compares the matrix of one leg node at different moments. With an animator, its current
 * state decides the clip and the time; without one, the seconds passed in drive the idle clip.
 * Poses are compared by a distance against a threshold, not for equality. The last test covers
 * model names that the renderer refuses.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/core/TestApplication.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Property.h"

namespace engine {
namespace {

constexpr const char* WalkController = R"({
    "parameters": [{"name": "Speed", "type": "float"}],
    "states": [{"name": "Idle", "length": 2.4, "loop": true}, {"name": "Walk", "length": 0.7, "loop": true}],
    "transitions": [
        {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.1}]}
    ]
})";

// A shipped character under an animator, as the avatar holds it.
struct Character {
    enginetest::TestApplication app{GAME_CONTENT_DIR};
    Animator* animator = nullptr;
    MeshRenderer* body = nullptr;
    // 0 also stands for not found, which the first test rules out before it compares poses.
    std::size_t leg = 0;

    explicit Character(bool withAnimator = true) {
        RegisterAnimationComponents(app->ComponentTypes());
        GameObject& avatar = app->CreateObject("Avatar");
        if (withAnimator) {
            animator = &avatar.AddComponent<Animator>();
            animator->Configure({{"controller", nlohmann::json::parse(WalkController)}});
        }
        GameObject& model = app->CreateObject("Body");
        // Nothing hands the animator to the renderer; this parent link is the one tie the fixture
        // makes between them.
        model.GetTransform().SetParent(&avatar.GetTransform(), false);
        body = &model.AddComponent<MeshRenderer>();
        body->Configure({{"model", "Char_Rex"}, {"skinned", true}});
        for (std::size_t n = 0; n < body->model->nodes.size(); ++n) {
            if (body->model->nodes[n].name == "UpperLeg.L") {
                leg = n;
            }
        }
        app.Frames(1);
    }

    glm::mat4 LegAt(float seconds) {
        // EvaluatePose has to come first, as it refreshes the matrices read next. The result is a
        // copy, so a later call does not change it. Under an animator the tests pass 0 each time
        // and still expect the pose to move on.
        body->EvaluatePose(seconds);
        return body->NodeMatrices()[leg];
    }
};

// Adds up the lengths of the four column differences: 0 for equal matrices, 0.3 for a pure shift
// by 0.3.
float Difference(const glm::mat4& a, const glm::mat4& b) {
    float sum = 0;
    for (int c = 0; c < 4; ++c) {
        sum += glm::length(a[c] - b[c]);
    }
    return sum;
}

TEST(ModelPlayback, TheAnimatorsStatePicksTheClipAndItsTime) {
    Character c;
    ASSERT_NE(c.leg, 0u) << "the character has a left upper leg";
    const glm::mat4 idle = c.LegAt(0);
    // 3 is above the controller's threshold of 0.1, so one frame is enough to change state. The
    // state already reads Walk while the pose still blends out of Idle, hence the wait before the
    // stride is sampled.
    c.animator->SetFloat("Speed", 3.0f);
    c.app.Frames(1);
    ASSERT_EQ(c.animator->CurrentState().name, "Walk");
    c.app.Frames(20);  // past the crossfade
    const glm::mat4 stride = c.LegAt(0);
    c.app.Frames(20);  // about half a step later
    EXPECT_GT(Difference(stride, c.LegAt(0)), 0.1f) << "walking legs swing between two frames";
    EXPECT_GT(Difference(idle, stride), 0.05f) << "a walk is not the idle pose";
    EXPECT_EQ(c.body->SkinMatrices(0).size(), c.body->model->skins[0].joints.size());
}

TEST(ModelPlayback, WithoutAnAnimatorTheIdleClipLoops) {
    Character c(false);
    // The clip's own length sets the sample times: a quarter of it must give a different pose, a
    // whole length more the same one.
    const float duration = c.body->model->FindClip("Idle")->duration;
    EXPECT_GT(Difference(c.LegAt(0.0f), c.LegAt(duration * 0.25f)), 1e-4f);
    EXPECT_LT(Difference(c.LegAt(0.1f), c.LegAt(duration + 0.1f)), 1e-3f) << "it loops";
}

TEST(ModelPlayback, AMissingModelIsRefusedWhenTheObjectIsConfigured) {
    enginetest::TestApplication app{GAME_CONTENT_DIR};
    auto& mesh = app->CreateObject("Prop").AddComponent<MeshRenderer>();
    EXPECT_THROW(mesh.Configure({{"model", "No such model"}}), RefusedProperties);
    EXPECT_THROW(mesh.Configure({{"model", "../resources/GameData"}}), RefusedProperties);
    // Each refused call both throws and logs one error, so two calls leave two.
    EXPECT_EQ(app->GetLog().Errors().size(), 2u);
}

}  // namespace
}  // namespace engine
