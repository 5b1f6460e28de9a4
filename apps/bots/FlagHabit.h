#pragma once

#include <glm/glm.hpp>

namespace engine {
class Application;
}

namespace bots {

// How a bot plays the flag game of its location: it walks onto the marker while others gather there
// (and now and then starts a gathering itself), joins a running match from the marker, chases the
// flag or its carrier, runs from the others while it carries the flag, and takes its reward at the
// end. It steers with the same stick a player uses.
class FlagHabit {
public:
    explicit FlagHabit(float gatherChance) : _gatherChance(gatherChance) {}

    // True when the habit steers the bot this frame; otherwise the bot does as it likes.
    bool Step(engine::Application& app, float dt);

private:
    bool WalkTo(engine::Application& app, const glm::vec3& target, float arriveDistance);

    float _gatherChance;         // 0 to 1: chance per idle half minute of starting a gathering
    float _untilIdleChoice = 0;  // seconds until the next such choice
    bool _gathering = false;     // chose to stand on the marker while nobody else does
    glm::vec3 _spot{0.0f};       // its own place on the marker, so bots do not push each other off
    bool _hasSpot = false;
};

}  // namespace bots
