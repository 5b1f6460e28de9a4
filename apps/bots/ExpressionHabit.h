#pragma once

#include "engine/scene/GameObject.h"

namespace bots {

// How a bot talks in its location: now and then it says a short line in the chat, shows an emoji or
// plays a social animation, pressing the same buttons a player would.
class ExpressionHabit {
public:
    static constexpr float MinPause = 12.0f;  // seconds between two expressions
    static constexpr float MaxPause = 40.0f;

    void Step(engine::Application& app, float dt);

private:
    void Say(engine::Application& app);
    void ShowEmoji(engine::Application& app);
    void Dance(engine::Application& app);

    float _untilNext = MinPause;  // seconds
};

}  // namespace bots
