/*
 * Runs a bot in the game harness and checks how its habit deals with advertisements, by the coins
 * in its profile and the panels on its screen. Live alternates a habit step with a game step of
 * the same length, so both see the same passage of time. Each test sets the balance first, since
 * that decides whether the bot has a reason to ask for a video.
 */
#include "AdsHabit.h"

#include <gtest/gtest.h>

#include "engine/ui/UiQuery.h"
#include "game/core/PlayerData.h"
#include "game/services/AdsManager.h"
#include "harness/GameHarness.h"

namespace bots {
namespace {

using game::testing::GameHarness;
using game::testing::HarnessClient;

bool Shown(HarnessClient& c, const char* path) {
    // A missing object counts as not shown, and so does one hidden by an inactive parent.
    engine::GameObject* object = engine::FindUiObject(c.App(), path);
    return object && object->ActiveInHierarchy();
}

// Steps the bot's habit with every frame for the given seconds of game time.
void Live(GameHarness& h, HarnessClient& bot, AdsHabit& habit, float seconds) {
    constexpr float Dt = 1.0f / 30;
    for (float t = 0; t < seconds; t += Dt) {
        habit.Step(bot.App(), Dt);
        h.Step(1, Dt);
    }
}

struct BotInALocation {
    GameHarness h;
    // Declared after the harness because its initializer calls it. Advertisements last 2 seconds
    // here, so they end well inside the times the tests allow.
    HarnessClient& bot = h.AddClient("bot", [] {
        game::testing::ClientSetup setup;
        setup.services.ads.adSeconds = 2;
        return setup;
    }());
    AdsHabit habit;

    // A failed ASSERT returns from this method only, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test as well.
    void SetUp() {
        ASSERT_TRUE(h.ConnectAll());
        ASSERT_TRUE(h.EnterLocation(bot, 1));
    }
    game::PlayerData& Profile() { return game::PlayerData::Of(bot.App()); }
};

TEST(AdsHabit, ShortOfCoinsABotWatchesAVideoForMoreAndClosesIt) {
    BotInALocation b;
    ASSERT_NO_FATAL_FAILURE(b.SetUp());
    b.Profile().SetMoney(10);
    Live(b.h, b.bot, b.habit, 20);
    EXPECT_GT(b.Profile().Money(), 10) << "the video paid";
    EXPECT_FALSE(Shown(b.bot, "AdsManager/Screen")) << "and the bot closed it";
    EXPECT_FALSE(Shown(b.bot, "Global menu/AddMoney"));

    // The balance after the first video is the baseline: another 20 seconds must leave it
    // unchanged.
    const int paid = b.Profile().Money();
    Live(b.h, b.bot, b.habit, 20);
    EXPECT_EQ(b.Profile().Money(), paid) << "with enough coins, or asked a moment ago, it does not ask again";
}

TEST(AdsHabit, ATimedAdvertisementIsClosedAsSoonAsItCanBeAndPays) {
    BotInALocation b;
    ASSERT_NO_FATAL_FAILURE(b.SetUp());
    b.Profile().SetMoney(500);
    b.h.Step(90);  // the first interstitial loads
    game::AdsManager::Instance(b.bot.App())->ShowInterstitial();
    b.h.Step();
    ASSERT_TRUE(Shown(b.bot, "AdsManager/Screen"));
    // Three seconds cover the 2 seconds of the advertisement and leave one for closing it.
    Live(b.h, b.bot, b.habit, 3);
    EXPECT_FALSE(Shown(b.bot, "AdsManager/Screen")) << "never left standing in front of the bot";
    EXPECT_EQ(b.Profile().Money(), 520) << "a closed timed advertisement pays 20";
}

}  // namespace
}  // namespace bots
