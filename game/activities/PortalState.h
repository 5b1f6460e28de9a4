#pragma once

#include <cstdint>

namespace game {

// One portal's phase; the value travels in the already-opened message.
enum class PortalState : std::int32_t {
    StartAnimation = 0,       // opening; cannot be entered, life does not run
    Initial = 1,              // open, nobody went through yet
    WaitingForInitiator = 2,  // the local player announced itself; the room settles who was first
    WaitingDelay = 3,         // an initiator went; the others wait out the delay
    Ready = 4,                // whoever accepts travels at once
    EndAnimation = 5,         // closing; cannot be entered
    Closed = 6,               // hidden
};

}  // namespace game
