/*
 * Checks how the location UI swaps the context menu for the avatar panel and stops game time while
 * that panel is open. Each test starts a client without the main menu, builds the UI from a small
 * JSON scene and drives it through GameUIManager. The manager finds its panels by the object names
 * in the JSON, so those names must match the ones looked up in the tests.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "game/ui/GameUIManager.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

// Avatar starts inactive, so seeing it active later proves that the manager opened it. The
// animator has a single state and no transitions, which leaves nothing in the controller to use up
// the Open and Close triggers before they are read.
const nlohmann::json Scene = nlohmann::json::parse(R"({
    "name": "Location UI",
    "components": [{"type": "GameUIManager", "avaterPanel": "Avatar", "contextMenuPanel": "Context",
                    "contextMenuBtn": "ContextButton"}],
    "children": [
        {"name": "Avatar", "active": false},
        {"name": "Context", "components": [{"type": "Animator", "controller": {
            "parameters": [{"name": "Open", "type": "trigger"}, {"name": "Close", "type": "trigger"}],
            "defaultState": "Idle", "states": [{"name": "Idle", "length": 1.0, "loop": true}]}}]},
        {"name": "ContextButton"}
    ]
})");

TEST(GameUIManager, TheAvatarPanelTakesThePlaceOfTheContextMenu) {
    testing::GameHarness h;
    testing::ClientSetup setup;
    setup.startMainMenu = false;
    auto& c = h.AddClient("c", setup);
    engine::GameObject* root = c.App().InstantiateJson(Scene, "test");
    ASSERT_NE(root, nullptr);
    GameUIManager* ui = GameUIManager::Instance(c.App());
    ASSERT_NE(ui, nullptr);
    engine::GameObject& avatar = *root->FindChild("Avatar");
    engine::GameObject& button = *root->FindChild("ContextButton");
    auto& context = *root->FindChild("Context")->GetComponent<engine::Animator>();

    ui->OpenContextMenuPanel();
    EXPECT_TRUE(context.IsTriggerSet("Open"));

    ui->OpenAvatarPanel();
    EXPECT_TRUE(avatar.ActiveSelf());
    EXPECT_FALSE(button.ActiveSelf());
    EXPECT_TRUE(context.IsTriggerSet("Close")) << "the context menu closes";
    const double gameTime = c.App().Time().time;
    // The equality is exact because stopped time adds nothing, however many of these 30 frames
    // run.
    h.Step(30);
    EXPECT_EQ(c.App().Time().time, gameTime) << "game time stops while the avatar panel is open";

    ui->CloseAvatarPanel();
    EXPECT_FALSE(avatar.ActiveSelf());
    EXPECT_TRUE(button.ActiveSelf());
    h.Step(1);
    EXPECT_GT(c.App().Time().time, gameTime);
    EXPECT_TRUE(c.App().GetLog().Errors().empty());
}

// Guards against stopped time carried into the next scene when the location goes with the panel open.
TEST(GameUIManager, LeavingWithTheAvatarPanelOpenGivesTimeBack) {
    testing::GameHarness h;
    testing::ClientSetup setup;
    setup.startMainMenu = false;
    auto& c = h.AddClient("c", setup);
    engine::GameObject* root = c.App().InstantiateJson(Scene, "test");
    ASSERT_NE(root, nullptr);
    GameUIManager::Instance(c.App())->OpenAvatarPanel();
    // The panel is still open here, so only the teardown of the UI can bring the time scale back
    // to 1.
    c.App().Destroy(*root);
    EXPECT_EQ(c.App().Time().timeScale, 1.0f);
}

}  // namespace
}  // namespace game
