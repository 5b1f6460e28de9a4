#pragma once

#include <cstdint>

namespace mp::server {

// What a relay turned away to keep serving the players it holds, since it started, for an operator.
struct ShedCounts {
    uint64_t statesDropped = 0;                // inbound object states over a sender's fair share
    uint64_t othersDropped = 0;                // other inbound frames over a sender's fair share
    uint64_t peersDroppedForQueue = 0;         // peers whose outgoing queue was over its bound
    uint64_t connectionsTooFast = 0;           // refused: too many new connections from one address
    uint64_t connectionsRefusedAfterKick = 0;  // refused: the address's peer was kicked for its limits

    ShedCounts& operator+=(const ShedCounts& other) {
        statesDropped += other.statesDropped;
        othersDropped += other.othersDropped;
        peersDroppedForQueue += other.peersDroppedForQueue;
        connectionsTooFast += other.connectionsTooFast;
        connectionsRefusedAfterKick += other.connectionsRefusedAfterKick;
        return *this;
    }
};

}  // namespace mp::server
