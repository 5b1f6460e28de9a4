#pragma once

#include <cstdint>

namespace game {

// The flag game's state in a location; the start marker holds it and the master client switches it.
enum class GameState : std::int32_t {
    Initial = 0,          // no match; players may gather on the marker
    WaitingForStart = 1,  // enough players are on the marker; the start countdown runs
    Started = 2,          // a match is running
};

// One participant of a match.
struct PlayerResult {
    int ActorNumber;
    float FlagTime;  // seconds this participant has carried the flag in this match
};

}  // namespace game
