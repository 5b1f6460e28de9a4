#include "ComebackHabit.h"

#include <gtest/gtest.h>

#include "game/net/NetworkManager.h"
#include "harness/GameHarness.h"

namespace bots {
namespace {

using game::testing::GameHarness;

// A bot whose room was lost while its link was down (the place expired) enters its location again.
TEST(ComebackHabit, ABotThatLostItsRoomEntersItsLocationAgain) {
    GameHarness h;
    auto& bot = h.AddClient("bot");
    ASSERT_TRUE(h.ConnectAll());
    ASSERT_TRUE(h.EnterLocation(bot, 1));
    ComebackHabit habit;
    constexpr float dt = 0.05f;
    auto* net = game::NetworkManager::Instance(bot.App());

    bot.cutOff = true;
    h.DropLink(bot);
    ASSERT_TRUE(h.StepUntil([&] { return bot.App().ActiveSceneIndex() == 0; }, 800, dt));
    bot.cutOff = false;
    ASSERT_TRUE(h.StepUntil(
        [&] {
            habit.Step(bot.App(), dt, 1);
            return net->InRoom() && bot.App().ActiveSceneIndex() == 1;
        },
        1200, dt));
}

}  // namespace
}  // namespace bots
