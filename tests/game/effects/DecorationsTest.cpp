/*
 * These tests build small scenes from JSON in a fresh app, step it by chosen frame times and
 * compare what the effect components did with values worked out by hand. Objects are made through
 * EffectsApp, and the components are then driven by Step or by a direct call such as SetFollow or
 * Paint. Results are read back from transforms, texture offsets, colours and the log. Angles and
 * positions come from exact step lengths, so changing a step or a loop count means working out the
 * expected numbers again.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/StoreTestApp.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameClient.h"
#include "game/core/Linker.h"
#include "game/effects/FollowTransformPosition.h"
#include "game/effects/PaintParticleSystem.h"
#include "game/effects/RandomMove.h"

namespace game {
namespace {

using testing::StoreTestApp;

// The component types must be registered before the first Make, because the JSON names components
// by their type string.
struct EffectsApp : StoreTestApp {
    EffectsApp() { RegisterGameComponents(app->ComponentTypes()); }
    // The check is an EXPECT because gtest's fatal assertions only work in functions returning
    // void. On failure it prints the whole definition, which tells which object could not be
    // built.
    engine::GameObject* Make(const nlohmann::json& definition) {
        engine::GameObject* o = app->InstantiateJson(definition, "test");
        EXPECT_NE(o, nullptr) << definition.dump();
        return o;
    }
};

glm::vec3 Euler(const engine::GameObject& o) {
    return o.GetTransform().EulerAngles();
}

TEST(RandomMove, WithTheDefaultsItLivesTwoSecondsAndDriftsAtOneToThreeInXAndYOnly) {
    // Speed and direction are random, so one draw could land in range by luck. Each of the 20
    // seeds gets its own app, and the trace names the seed that failed.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        EffectsApp a;
        // Reseeding has to come before Make: the speed and direction are read straight after it,
        // without a step, so they are already drawn by then.
        a->Rng().Reseed(seed);
        engine::GameObject* spark = a.Make(R"({"name": "Spark", "position": [0, 0, 5],
            "components": [{"type": "RandomMove", "baseMoveDirection": [0, 1], "directionRndRange": [0.5, 0]}]})"_json);
        const auto* move = spark->GetComponent<RandomMove>();
        EXPECT_GE(move->MoveSpeed(), 1.0f);
        EXPECT_LE(move->MoveSpeed(), 3.0f);
        // The base x of 0 with a range of 0.5 gives -0.5 to 0.5. The y range is 0, so y stays
        // exactly 1 and can be compared without a tolerance.
        EXPECT_LE(std::abs(move->MoveDirection().x), 0.5f);
        EXPECT_EQ(move->MoveDirection().y, 1.0f);
        for (int i = 0; i < 19; ++i) {
            a->Step(0.1f);
        }
        ASSERT_NE(a->Find("Spark"), nullptr) << "alive at 1.9 s";
        const glm::vec3 p = spark->GetTransform().Position();
        // The direction is used as drawn, not scaled to unit length: at speed 2 and x 0.5 the
        // spark moves 3.8 up and 1.9 sideways in 1.9 s.
        EXPECT_NEAR(p.y, 1.9f * move->MoveSpeed(), 1e-3f);
        EXPECT_NEAR(p.x, 1.9f * move->MoveSpeed() * move->MoveDirection().x, 1e-3f);
        EXPECT_EQ(p.z, 5.0f) << "depth untouched";
        // The twentieth step brings the age to 2 s. The step of zero length adds no time but gives
        // the removal another frame to take effect before the lookup.
        a->Step(0.1f);
        a->Step(0.0f);
        // Looked up by name, since the spark pointer must not be used once its object is
        // destroyed.
        EXPECT_EQ(a->Find("Spark"), nullptr) << "gone at 2 s";
    }
}

TEST(Rotator, BothTurnersTurnAboutTheirOwnAxesByTheirRateTimesTheFrameTime) {
    EffectsApp a;
    engine::GameObject* rotator =
        a.Make(R"({"name": "R", "components": [{"type": "Rotator", "rotVector": [0, 90, 0]}]})"_json);
    engine::GameObject* portal =
        a.Make(R"({"name": "P", "components": [{"type": "PortalFX_AxisRotateByTime"}]})"_json);
    // One step of a whole second makes each angle equal to its rate. Many short steps would
    // combine small turns about three axes, and the Euler angles read back could differ from 1, 5
    // and 10.
    a->Step(1.0f);
    EXPECT_NEAR(Euler(*rotator).y, 90.0f, 1e-3f);
    EXPECT_NEAR(Euler(*portal).x, 1.0f, 1e-2f) << "the default (1, 5, 10) degrees a second";
    EXPECT_NEAR(Euler(*portal).y, 5.0f, 1e-2f);
    EXPECT_NEAR(Euler(*portal).z, 10.0f, 1e-2f);
}

TEST(Water, BothFlowsSetTheTextureOffsetFromTheGameTimeSinceStart) {
    EffectsApp a;
    engine::GameObject* pond = a.Make(R"({"name": "Pond",
        "components": [{"type": "MeshRenderer"}, {"type": "Water"}]})"_json);
    engine::GameObject* sea = a.Make(R"({"name": "Sea",
        "components": [{"type": "MeshRenderer"}, {"type": "WaterScroller", "scrollSpeed": 0.5}]})"_json);
    const auto offset = [](const engine::GameObject* o) {
        return o->GetComponent<engine::MeshRenderer>()->mainTextureOffset;
    };
    for (int i = 0; i < 25; ++i) {
        a->Step(0.1f);
    }
    // The clock is read back instead of using 2.5, because 25 additions of 0.1f need not sum to it
    // exactly and the offsets are compared to within 1e-5.
    const float t = static_cast<float>(a->Time().time);
    ASSERT_NEAR(t, 2.5f, 1e-4f);
    EXPECT_NEAR(offset(pond).x, t * 0.1f, 1e-5f) << "the default flow of 0.1";
    EXPECT_EQ(offset(pond).y, 0.0f);
    // The scroller moves ten times slower along x than along y: at 2.5 s and speed 0.5 the offset
    // is 0.125 by 1.25.
    EXPECT_NEAR(offset(sea).x, t * 0.5f / 10.0f, 1e-5f);
    EXPECT_NEAR(offset(sea).y, t * 0.5f, 1e-5f);

    a->SetTimeScale(0);  // a stopped game stops the water
    a->Step(0.1f);
    // t was taken before the stop, so an unchanged offset shows that the last step added no game
    // time.
    EXPECT_NEAR(offset(pond).x, t * 0.1f, 1e-5f);
}

TEST(Water, WithoutARendererItSaysSoAndFlowsNothing) {
    EffectsApp a;
    a.Make(R"({"name": "Dry", "components": [{"type": "Water"}, {"type": "WaterScroller"}]})"_json);
    a->Step(0.1f);
    EXPECT_TRUE(a->GetLog().Contains("Water on Dry has no MeshRenderer.")) << "and no crash on later frames";
    // Nothing is checked after this frame; getting through it is the test.
    a->Step(0.1f);
}

TEST(LookAtPlayer, TurnsOnlyAboutTheVerticalToTheCameraAndWaitsWithoutOne) {
    EffectsApp a;
    Linker* linker = Linker::Instance(*a);
    ASSERT_NE(linker, nullptr);
    engine::GameObject* sign = a.Make(R"({"name": "Sign", "rotation": [0, 30, 0],
        "components": [{"type": "LookAtPlayer"}]})"_json);
    a->Step(0.1f);
    EXPECT_NEAR(Euler(*sign).y, 30.0f, 1e-3f) << "no camera yet: left as it was";

    engine::GameObject* camera = a.Make(R"({"name": "Cam", "position": [10, 8, 0],
        "components": [{"type": "Camera"}]})"_json);
    // The camera is handed over through the Linker, which is where the sign's target comes from in
    // this test.
    linker->SetCam(*camera->GetComponent<engine::Camera>());
    a->Step(0.1f);
    // Seen from the origin the camera lies at (10, 8, 0). Dropping the height leaves (10, 0, 0), a
    // yaw of 90 degrees; keeping it would tilt the sign by about 39 degrees.
    EXPECT_NEAR(Euler(*sign).y, 90.0f, 1e-3f) << "faces +x, where the camera is";
    EXPECT_NEAR(Euler(*sign).x, 0.0f, 1e-3f) << "no pitch though the camera is above";
}

TEST(FollowTransformPosition, TakesTheTargetsPositionAfterAllUpdatesAndStaysWhenItGoes) {
    EffectsApp a;
    engine::GameObject* target =
        a.Make(R"({"name": "Target", "position": [1, 2, 3], "rotation": [0, 45, 0]})"_json);
    engine::GameObject* effect =
        a.Make(R"({"name": "Fx", "components": [{"type": "FollowTransformPosition"}]})"_json);
    // SetFollow copies the position itself, so the effect is not left at its old place until the
    // next frame.
    effect->GetComponent<FollowTransformPosition>()->SetFollow(target->GetTransform());
    EXPECT_EQ(effect->GetTransform().Position(), glm::vec3(1, 2, 3)) << "in place at once";
    target->GetTransform().SetPosition({4, 0, 0});
    a->Step(0.1f);
    EXPECT_EQ(effect->GetTransform().Position(), glm::vec3(4, 0, 0));
    EXPECT_NEAR(Euler(*effect).y, 0.0f, 1e-3f) << "the rotation is its own";
    // The target is gone before the next step, so the follower has to cope with a lost target and
    // keep the last position, (4, 0, 0).
    a->DestroyImmediate(*target);
    a->Step(0.1f);
    EXPECT_EQ(effect->GetTransform().Position(), glm::vec3(4, 0, 0));
}

TEST(PaintParticleSystem, GivesEveryPieceTheColourAndKeepsItsOpacity) {
    EffectsApp a;
    engine::GameObject* effect = a.Make(R"({"name": "Fx", "components": [{"type": "PaintParticleSystem"}],
        "children": [{"name": "A", "components": [{"type": "MeshRenderer", "color": [1, 1, 1, 0.5]}]},
                     {"name": "B", "children": [{"name": "C", "components": [{"type": "MeshRenderer"}]}]}]})"_json);
    // The alpha of 1 passed here must not reach piece A, which keeps its own 0.5. C lies two
    // levels down under B, which has no renderer, so the paint has to go through the whole
    // subtree.
    effect->GetComponent<PaintParticleSystem>()->Paint({0.2f, 0.4f, 0.6f, 1.0f});
    EXPECT_EQ(effect->FindChild("A")->GetComponent<engine::MeshRenderer>()->color,
              glm::vec4(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(effect->FindChild("B/C")->GetComponent<engine::MeshRenderer>()->color,
              glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
}

}  // namespace
}  // namespace game
