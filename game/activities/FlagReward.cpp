/*
 * Turns match time and flag time into coins and experience, adds the extras for first place, then
 * derives the advertisement amounts from those totals.
 */
#include "game/activities/FlagReward.h"

namespace game {

FlagReward ComputeFlagReward(float gameTime, float flagTime, bool isFirst, const FlagRewardSettings& s) {
    const int base =
        static_cast<int>(gameTime * s.gameTimeMultiplier) + static_cast<int>(flagTime * s.flagTimeMultiplier);
    FlagReward reward;
    reward.coins = base;
    reward.exp = base;
    if (isFirst) {
        reward.coins += static_cast<int>(s.firstPriseCoins);
        reward.exp += static_cast<int>(s.firstPriseExp);
    }
    // Taken after the extras: 131 coins plus 50 for first place give 181, times 2 is 362.
    reward.rewardedCoins = static_cast<int>(s.rewardMultiplier * static_cast<float>(reward.coins));
    reward.rewardedExp = static_cast<int>(s.rewardMultiplier * static_cast<float>(reward.exp));
    return reward;
}

}  // namespace game
