#pragma once

#include "engine/scene/GameObject.h"

namespace bots {

// How a bot meets advertisements, as a player would through their panels: short of coins, it asks
// for a video through the money block's "+"; it closes every advertisement and banner as soon as
// their close control shows, and it leaves the ad-timeout panel by its OK.
class AdsHabit {
public:
    static constexpr int FewCoins = 100;        // below this the bot watches a video for more
    static constexpr float AskAgainAfter = 90;  // seconds between two asks

    // Returns true while an advertisement or one of its panels is in front of the bot.
    bool Step(engine::Application& app, float dt);

private:
    float _untilAsk = 10.0f;  // seconds
};

}  // namespace bots
