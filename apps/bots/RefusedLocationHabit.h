#pragma once

#include <optional>

#include "engine/scene/GameObject.h"
#include "multiplayer/client/RetryBackoff.h"
#include "multiplayer/protocol/RoomErrorCode.h"

namespace bots {

// How a bot takes a location the server refused (full, unable to reach its list of rooms, with no
// place for another room): as a player would, it closes the notice and tries again later, each wait
// up to twice the one before and at most a minute, half of it left to chance so that a crowd of bots
// does not come back all at once. Each refusal and each new try is logged.
class RefusedLocationHabit {
public:
    static constexpr mp::client::BackoffSettings Waits{
        .firstDelayMs = 2000, .longestDelayMs = 60000, .jitter = 0.5};

    // app: the bot's, the same at every call. True while it holds the bot back after a refusal: nothing
    // else should enter the location then.
    bool Step(engine::Application& app, float dt, int location);
    // Why the location was last refused, until the bot is in a room again; Ok when it was not.
    mp::protocol::RoomErrorCode LastRefusal() const { return _lastRefusal; }

private:
    mp::protocol::RoomErrorCode _lastRefusal = mp::protocol::RoomErrorCode::Ok;
    // Drawn from the chance of the bot the habit serves, made at its first step.
    std::optional<mp::client::RetryBackoff> _waits;
    float _wait = -1;  // seconds until the next try; negative: none planned
};

}  // namespace bots
