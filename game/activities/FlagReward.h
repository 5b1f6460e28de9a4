#pragma once

namespace game {

// What the authors set on the final panel for the end-of-match reward.
struct FlagRewardSettings {
    float rewardMultiplier = 2.0f;  // factor of the advertisement's reward
    float firstPriseCoins = 0.0f;   // extra for the first line of the board
    float firstPriseExp = 0.0f;
    float gameTimeMultiplier = 0.0f;  // per second of match time
    float flagTimeMultiplier = 0.0f;  // per second of flag time
};

struct FlagReward {
    int coins = 0;
    int exp = 0;
    int rewardedCoins = 0;  // paid after the advertisement
    int rewardedExp = 0;
};

// Computed in single-precision floats with each product truncated toward zero, so that the rounding is
// the one players of every client see: 120 s, 35.5 s, multipliers 0.5 and 2 give 60 + 71 = 131.
FlagReward ComputeFlagReward(float gameTime, float flagTime, bool isFirst,
                             const FlagRewardSettings& settings);

}  // namespace game
