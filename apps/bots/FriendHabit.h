#pragma once

#include "engine/scene/GameObject.h"

namespace bots {

// How a bot answers friend requests: a moment after the request panel shows one, it accepts it (or,
// now and then, refuses it) with the panel's own buttons.
class FriendHabit {
public:
    static constexpr float ThinkTime = 2.0f;     // seconds before answering
    static constexpr float AcceptChance = 0.8f;  // 0 to 1

    void Step(engine::Application& app, float dt);

private:
    int _requester = -1;     // the request being thought about
    float _untilAnswer = 0;  // seconds
};

}  // namespace bots
