/*
 * Checks two calculations with tables of cases: the text for a time in seconds, and the coins and
 * experience for a match.
 */
#include <gtest/gtest.h>

#include "game/activities/FlagReward.h"
#include "game/activities/FlagTimeText.h"

namespace game {
namespace {

// Seconds are rounded up before they are split: 75.2 becomes 76 and reads 1:16, and 599.5 becomes
// 600 and reads 10:00. 3725 s is 1 h 2 min 5 s and loses its hour, and negative times read as
// zero.
TEST(FlagTimeText, RoundsUpToWholeSecondsAndDropsHours) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{0.0f, "0:00"},   {0.4f, "0:01"},    {75.2f, "1:16"}, {60.0f, "1:00"},
                 {59.01f, "1:00"}, {3725.0f, "2:05"}, {-3.0f, "0:00"}, {599.5f, "10:00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(FlagTimeText(c.seconds), c.text);
    }
}

TEST(FlagReward, TruncatesEachProductInFloats) {
    FlagRewardSettings s;
    s.gameTimeMultiplier = 0.5f;
    s.flagTimeMultiplier = 2.0f;
    s.rewardMultiplier = 2.0f;
    // The fractions show the truncation: the winner's extra adds 50 coins and 30 experience. With
    // 120 x 0.5 = 60 and 35.5 x 2 = 71, coins go from 131 to 181.
    s.firstPriseCoins = 50.9f;
    s.firstPriseExp = 30.2f;
    const struct {
        const char* name;
        float gameTime, flagTime;
        bool first;
        int coins, exp, rewardedCoins, rewardedExp;
    } cases[] = {
        {"no win", 120.0f, 35.5f, false, 131, 131, 262, 262},
        {"the winner's extra, truncated", 120.0f, 35.5f, true, 181, 161, 362, 322},
        {"each part cut on its own", 1.9f, 0.7f, false, 1, 1, 2, 2},  // 0.95 -> 0 and 1.4 -> 1
        {"nothing played", 0.0f, 0.0f, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FlagReward r = ComputeFlagReward(c.gameTime, c.flagTime, c.first, s);
        EXPECT_EQ(r.coins, c.coins);
        EXPECT_EQ(r.exp, c.exp);
        // The multiplier works on the truncated coins. In the third case 1 x 2 = 2, while the
        // uncut 2.35 x 2 would give 4.
        EXPECT_EQ(r.rewardedCoins, c.rewardedCoins);
        EXPECT_EQ(r.rewardedExp, c.rewardedExp);
    }
    s.rewardMultiplier = 1.5f;
    EXPECT_EQ(ComputeFlagReward(10.0f, 0.5f, false, s).rewardedCoins, 9) << "1.5 x 6 = 9";
}

}  // namespace
}  // namespace game
