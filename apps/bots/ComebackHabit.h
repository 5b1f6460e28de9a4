#pragma once

#include "engine/scene/GameObject.h"

namespace bots {

// How a bot gets back to playing after its room was lost (the relay restarted while it could not
// come back in time, or its place expired): once it is on the service again and out of a room for a
// while, it enters its location again.
class ComebackHabit {
public:
    static constexpr float Pause = 3.0f;  // seconds out of a room before trying again

    void Step(engine::Application& app, float dt, int location);

private:
    float _outside = 0;  // seconds on the service without a room or a join under way
};

}  // namespace bots
