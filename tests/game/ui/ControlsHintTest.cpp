/*
 * Drives a ControlsHint through a headless scene and checks that its child hint shows until the
 * avatar has walked, then stays hidden for later hints too. The fixture builds the holder, the
 * hint under it and the registered avatar, then runs one frame; each walk moves the avatar and
 * runs one more frame. Both hints live in the same app, so the stored preference is what links the
 * first to the second.
 */
#include "game/ui/ControlsHint.h"

#include <gtest/gtest.h>

#include "engine/core/Preferences.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/core/Linker.h"
#include "world/WorldTestScene.h"

namespace game {
namespace {

using testing::WorldTestScene;

// A hint object under its ControlsHint and a local avatar registered with the registry.
struct HintScene {
    WorldTestScene scene;
    engine::GameObject* hint = nullptr;
    engine::GameObject* avatar = nullptr;

    HintScene() {
        auto& holder = scene.App().CreateObject("ControlsHint");
        holder.AddComponent<ControlsHint>();
        hint = &scene.App().CreateObject("Hint");
        hint->GetTransform().SetParent(&holder.GetTransform(), false);
        avatar = &scene.App().CreateObject("Avatar");
        Linker::Instance(scene.App())->OnPlayerSpawned(avatar->AddComponent<engine::CapsuleCollider>());
        scene.Frames(1);
    }
    // The move is relative to the current position, so successive walks add up along x.
    void Walk(float metres) {
        avatar->GetTransform().SetPosition(avatar->GetTransform().Position() + glm::vec3(metres, 0, 0));
        scene.Frames(1);
    }
};

TEST(ControlsHint, ShowsUntilThePlayerHasWalkedAndThenNeverAgain) {
    HintScene first;
    EXPECT_TRUE(first.hint->ActiveSelf()) << "a newcomer sees the controls";
    first.Walk(0.5f);
    EXPECT_TRUE(first.hint->ActiveSelf()) << "half a step is not yet walking";
    // Together with the first walk this makes 0.5 + 1.5 = 2 m.
    first.Walk(1.5f);
    EXPECT_FALSE(first.hint->ActiveSelf());
    EXPECT_EQ(first.scene.App().Prefs().GetInt(ControlsHint::ShownKey, 0), 1) << "remembered as 1";

    // The next location's menu, as after a scene load.
    auto& holder = first.scene.App().CreateObject("Next location's hint");
    holder.AddComponent<ControlsHint>();
    auto& later = first.scene.App().CreateObject("Hint");
    later.GetTransform().SetParent(&holder.GetTransform(), false);
    first.scene.Frames(1);
    EXPECT_FALSE(later.ActiveSelf()) << "a player who has walked once is not told again";
}

}  // namespace
}  // namespace game
