#pragma once

#include <cstdint>

#include "multiplayer/server/IRoomDirectory.h"

namespace mp::server {

// How one relay takes part in a directory shared with other relays (worker threads or nodes).
struct DirectoryMembership {
    IRoomDirectory* directory = nullptr;  // not owned; outlives the relay
    DirectoryHost host;                   // this relay; acceptsRooms false for a front
    int64_t heartbeatIntervalMs = 1000;
    int64_t hostTtlMs = 5000;     // the directory forgets a relay silent this long
    int64_t ticketTtlMs = 10000;  // a redirected client has this long to log in at the room's relay
};

}  // namespace mp::server
