/*
 * Checks that a bot standing at a lootbox takes it through the dialog. The test waits for the
 * spawner to produce a box and moves the bot's own avatar onto it, then steps the habit until the
 * profile holds one lootbox.
 */
#include "LootboxHabit.h"

#include <gtest/gtest.h>

#include "game/core/PlayerData.h"
#include "game/economy/Lootbox.h"
#include "game/economy/LootboxSpawner.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "game/ui/GameManager.h"
#include "harness/GameHarness.h"

namespace bots {
namespace {

using game::testing::GameHarness;

TEST(LootboxHabit, ABotWalkingIntoTheBoxTakesItThroughTheDialog) {
    GameHarness h;
    auto& bot = h.AddClient("bot");
    ASSERT_TRUE(h.ConnectAll());
    ASSERT_TRUE(h.EnterLocation(bot, 1));
    auto* menu = game::GameManager::Instance(bot.App());
    // Up to 360 steps, since the box is not there when the bot enters.
    ASSERT_TRUE(h.StepUntil([&] { return menu->GetLootboxSpawner()->GetLootbox() != nullptr; }, 60 * 6));
    game::PlayerManager* avatar = nullptr;
    for (game::PlayerManager* p : bot.App().FindObjectsOfType<game::PlayerManager>()) {
        // Only the avatar whose view belongs to this client may be moved.
        if (p->View() && p->View()->IsMine()) {
            avatar = p;
        }
    }
    ASSERT_NE(avatar, nullptr);
    avatar->GetTransform().SetPosition(menu->GetLootboxSpawner()->GetLootbox()->GetTransform().Position() +
                                       glm::vec3(0, 0.1f, 0));
    LootboxHabit habit;
    ASSERT_TRUE(h.StepUntil(
        [&] {
            // The habit runs inside the condition, so it acts once before each look at the
            // profile.
            habit.Step(bot.App());
            return game::PlayerData::Of(bot.App()).Lootboxes() == 1;
        },
        60));
    // One more step before the spawner is asked whether its box is gone.
    h.Step();
    EXPECT_EQ(menu->GetLootboxSpawner()->GetLootbox(), nullptr) << "the box was taken, not left";
}

}  // namespace
}  // namespace bots
