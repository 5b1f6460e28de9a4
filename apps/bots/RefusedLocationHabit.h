#pragma once

#include "engine/scene/GameObject.h"
#include "multiplayer/protocol/RoomErrorCode.h"

namespace bots {

// How a bot takes a location the server refused (full, unable to reach its list of rooms, with no
// place for another room): as a player would, it closes the notice and tries again later, each wait
// twice the one before up to a minute, drawn a little apart so that a crowd of bots does not come back
// all at once. Each refusal and each new try is logged.
class RefusedLocationHabit {
public:
    static constexpr float FirstWait = 2.0f;  // seconds after the first refusal in a row
    static constexpr float LongestWait = 60.0f;

    // True while it holds the bot back after a refusal: nothing else should enter the location then.
    bool Step(engine::Application& app, float dt, int location);
    // Why the location was last refused, until the bot is in a room again; Ok when it was not.
    mp::protocol::RoomErrorCode LastRefusal() const { return _lastRefusal; }

private:
    mp::protocol::RoomErrorCode _lastRefusal = mp::protocol::RoomErrorCode::Ok;
    int _refusals = 0;  // in a row, for the growing wait
    float _wait = -1;   // seconds until the next try; negative: none planned
};

}  // namespace bots
