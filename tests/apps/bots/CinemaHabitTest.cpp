/*
 * Follows a bot through a whole cinema visit and through one it cannot pay for. Both tests enter
 * the cinema with a stored location to return to, then step the habit and the game in turn until
 * the bot's scene changes or the frames run out. What happens only during the visit is latched
 * inside the loop, while the coins and the final location are checked afterwards.
 */
#include "CinemaHabit.h"

#include <gtest/gtest.h>

#include "game/activities/CinemaForceField.h"
#include "game/activities/CinemaShop.h"
#include "game/core/Linker.h"
#include "game/core/PlayerData.h"
#include "game/net/NetworkManager.h"
#include "game/net/PlayerManager.h"
#include "harness/GameHarness.h"

namespace bots {
namespace {

using game::testing::GameHarness;

constexpr int Cinema = 9;
constexpr int CameFrom = 2;
constexpr float Dt = 0.05f;

TEST(CinemaHabit, ABotWithMoneyBuysATicketPassesTheFieldSitsAndLeavesWhereItCameFrom) {
    GameHarness h;
    auto& bot = h.AddClient("bot");
    auto& profile = game::PlayerData::Of(bot.App());
    // Set before the bot enters, as the exit is expected to lead back to this location.
    profile.SetPrePortalLocation(CameFrom);
    ASSERT_TRUE(h.ConnectAll());
    ASSERT_TRUE(h.EnterLocation(bot, Cinema));
    h.Step(10);
    // Balance and price are read before the habit first runs, so the later difference can only
    // come from the visit.
    const int money = profile.Money();
    const int price = bot.App().FindObjectOfType<game::CinemaShop>()->Price();

    CinemaHabit habit;
    bool passed = false;
    bool sat = false;
    // At most about 1800 frames, which is 90 seconds at 0.05 each; leaving the cinema ends the
    // loop early.
    for (int frame = 0; frame < 90 / Dt && bot.App().ActiveSceneIndex() == Cinema; ++frame) {
        habit.Step(bot.App(), Dt);
        h.Step(1, Dt);
        if (const auto* field = bot.App().FindObjectOfType<game::CinemaForceField>()) {
            // Latched, because the field and the seat are looked at each frame and may be back to
            // normal when the loop ends.
            passed = passed || field->IsForceFieldOff();
        }
        const auto* linker = game::Linker::Instance(bot.App());
        // The linker or the avatar can be absent on some frames, which simply count as not seated.
        const auto* avatar = linker ? linker->Player<game::PlayerManager>() : nullptr;
        sat = sat || (avatar && avatar->IsSeating());
    }
    EXPECT_EQ(profile.Money(), money - price) << "one ticket bought";
    EXPECT_TRUE(passed) << "the ticket let the bot through";
    EXPECT_TRUE(sat);
    // The scene index alone is not enough: the bot must also be in a room again at its old
    // location.
    EXPECT_TRUE(h.StepUntil([&] {
        auto* net = game::NetworkManager::Instance(bot.App());
        return net && net->InRoom() && bot.App().ActiveSceneIndex() == CameFrom;
    })) << "the bot leaves by the exit for the location it came from";
}

TEST(CinemaHabit, ABotWithoutMoneyForATicketLeavesAtOnce) {
    GameHarness h;
    auto& bot = h.AddClient("bot");
    game::PlayerData::Of(bot.App()).SetPrePortalLocation(CameFrom);
    game::PlayerData::Of(bot.App()).SetMoney(0);
    ASSERT_TRUE(h.ConnectAll());
    ASSERT_TRUE(h.EnterLocation(bot, Cinema));
    CinemaHabit habit;
    // About 200 frames, or 10 seconds, far less than the paying visit gets.
    for (int frame = 0; frame < 10 / Dt && bot.App().ActiveSceneIndex() == Cinema; ++frame) {
        habit.Step(bot.App(), Dt);
        h.Step(1, Dt);
    }
    EXPECT_TRUE(h.StepUntil([&] { return bot.App().ActiveSceneIndex() == CameFrom; }));
    EXPECT_EQ(game::PlayerData::Of(bot.App()).Money(), 0);
}

}  // namespace
}  // namespace bots
