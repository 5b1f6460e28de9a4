#pragma once

#include <glm/glm.hpp>

#include "engine/scene/GameObject.h"

namespace bots {

// How a bot spends a visit to the cinema, as a player would through its panels: it buys a ticket
// when it has the money, passes the force field with it, sits on a free chair for a while, stands up
// by jumping and leaves by the exit; without money for a ticket it leaves at once. The bot steps to
// each place; while it is busy there, it does not wander.
class CinemaHabit {
public:
    // Returns true while the bot is at a place of the cinema and should stand still.
    bool Step(engine::Application& app, float dt);

private:
    enum class Goal { None, Booth, Field, Chair, Seated, Exit };

    Goal NextGoal(engine::Application& app) const;
    void StepTo(engine::Application& app, glm::vec3 point);
    bool ActAtGoal(engine::Application& app, float dt);

    Goal _goal = Goal::None;
    float _wait = 3.0f;   // seconds before the next move, so the bot looks round first
    float _tries = 0.0f;  // seconds spent at the current place without its panel
    bool _sat = false;    // sat once in this visit
    int _scene = -1;      // the visit this state belongs to
};

}  // namespace bots
