/*
 * Builds the small world that the movement and camera tests run in: an application on a manual
 * clock, a Linker, and boxes, avatars and cameras made from components in code. The constructor
 * prepares a data folder and registers the state behaviours before an avatar's animator controller
 * can name them. Objects belong to the application, so the references handed out are good only
 * while the scene lives. The destructor takes down the application first and its folder after it.
 */
#include "world/WorldTestScene.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/Linker.h"
#include "game/net/NetworkView.h"
#include "game/world/CharAnimController.h"
#include "game/world/MovementController.h"
#include "game/world/ThirdPersonOrbitCam.h"
#include "game/world/WorldComponents.h"

namespace game::testing {

namespace {
// Works only inside a running test, because the folder is named after it. A new scene empties that
// folder, so two scenes of one test must not be alive together.
std::filesystem::path FreshDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps two runs of one test on one machine apart; scenes of one test share it.
    const std::string name = std::string("world_") + std::to_string(::getpid()) + "_" +
                             info->test_suite_name() + "_" + info->name();
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A small stand-alone controller with fixed lengths, so tests can count frames: Jump is entered
// from any state on its trigger and returns to Idle after its full 0.5 s. Grounded starts out
// true.
std::shared_ptr<const engine::AnimatorController> AvatarController() {
    constexpr const char* definition = R"({
        "parameters": [
            {"name": "Speed", "type": "float"}, {"name": "Jump", "type": "trigger"},
            {"name": "Grounded", "type": "bool", "default": true}, {"name": "Seat", "type": "bool"},
            {"name": "FlagHandle", "type": "bool"}, {"name": "Social", "type": "trigger"},
            {"name": "SocialType", "type": "int"}],
        "states": [
            {"name": "Idle", "length": 1.0, "loop": true},
            {"name": "Jump", "length": 0.5, "behaviours": ["CharacterJumpBehaviour"]},
            {"name": "Social", "length": 1.0, "behaviours": ["SocialAnimBehaviour"]}],
        "transitions": [
            {"from": "Any State", "to": "Jump", "conditions": [{"parameter": "Jump", "mode": "If"}]},
            {"from": "Any State", "to": "Social", "conditions": [{"parameter": "Social", "mode": "If"}]},
            {"from": "Jump", "to": "Idle", "hasExitTime": true, "exitTime": 1.0},
            {"from": "Social", "to": "Idle", "hasExitTime": true, "exitTime": 1.0}]
    })";
    return std::make_shared<const engine::AnimatorController>(
        engine::AnimatorController::FromJson(nlohmann::json::parse(definition)));
}
}  // namespace

WorldTestScene::WorldTestScene() : _dir(FreshDir()) {
    engine::AppConfig config;
    config.dataDir = _dir / "data";
    config.contentDir = GAME_CONTENT_DIR;
    // A manual clock keeps real time out of the tests.
    config.clock = std::make_shared<engine::ManualClock>();
    _app = std::make_unique<engine::Application>(std::move(config));
    RegisterWorldBehaviours(engine::StateMachineBehaviourTypes::Of(*_app));
    _app->CreateObject("Registry").AddComponent<Linker>();
}

WorldTestScene::~WorldTestScene() {
    // The application goes before its data folder is deleted. The error code overload keeps a
    // failed removal from throwing out of the destructor.
    _app.reset();
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
}

engine::GameObject& WorldTestScene::Box(const std::string& name, const glm::vec3& centre,
                                        const glm::vec3& size) {
    auto& box = _app->CreateObject(name);
    box.SetLayer(FloorLayer);
    box.GetTransform().SetPosition(centre);
    // With no Rigidbody the box stays where it is put, whatever stands on it.
    box.AddComponent<engine::BoxCollider>().SetSize(size);
    return box;
}

engine::GameObject& WorldTestScene::Avatar(const glm::vec3& feet) {
    auto& avatar = _app->CreateObject("Avatar");
    avatar.SetTag("Player");
    avatar.SetLayer(AvatarLayer);
    avatar.GetTransform().SetPosition(feet);
    auto& body = avatar.AddComponent<engine::Rigidbody>();
    // Physics gravity is off because MovementController keeps its own vertical speed; with both,
    // the avatar would fall under two pulls. Frozen rotation keeps contacts from tipping it over.
    body.SetUseGravity(false);
    body.SetConstraints(engine::Rigidbody::FreezeRotation);
    auto& capsule = avatar.AddComponent<engine::CapsuleCollider>();
    // Centre 1 and height 2 put the capsule's bottom exactly at the object's position, so tests
    // can read that position as the feet.
    capsule.SetCenter({0, 1, 0});
    capsule.SetRadius(0.3f);
    capsule.SetHeight(2.0f);
    auto& volume = avatar.AddComponent<engine::SphereCollider>();
    volume.SetTrigger(true);
    volume.SetCenter({0, 1, 0});
    avatar.AddComponent<NetworkView>();
    auto& animator = avatar.AddComponent<engine::Animator>();
    animator.SetController(AvatarController());
    auto& movement = avatar.AddComponent<MovementController>();
    // Only the floor layer counts as ground by default, which leaves avatars out; a test that
    // wants them as floor configures the component again.
    movement.Configure({{"groundCheck", {FloorLayer}}});
    avatar.AddComponent<CharAnimController>();
    return avatar;
}

engine::GameObject& WorldTestScene::Camera(const glm::vec3& eulerDegrees) {
    auto& camera = _app->CreateObject("Camera");
    // A positive x pitches the view down, so {30, 0, 0} looks 30 degrees below the horizon.
    camera.GetTransform().SetRotation(engine::EulerDegrees(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z));
    camera.AddComponent<ThirdPersonOrbitCam>();
    return camera;
}

}  // namespace game::testing
