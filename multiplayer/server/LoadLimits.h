#pragma once

#include <cstddef>
#include <cstdint>

namespace mp::server {

// Bounds that keep the relay serving the players it holds when the load is more than it can carry:
// per-address limits on connections, a refusal of kicked peers, a budget of its own service loop and a
// bound of what waits for each peer. Defaults suit a public deployment; loopback tests, whose every
// client comes from 127.0.0.1, raise the per-address ones.
struct LoadLimits {
    size_t socketBufferBytes = 4u << 20;             // asked of the kernel for each of receive and send
    size_t maxConnectionsPerAddress = 32;            // at once, handshakes included
    uint32_t newConnectionsPerSecondPerAddress = 4;  // sustained; a burst of newConnectionBurst passes
    uint32_t newConnectionBurst = 16;
    int64_t kickRefusalMs = 10000;  // a kicked peer's address is refused this long, doubled per repeat
    int64_t kickRefusalMaxMs = 600000;
    int64_t kickMemoryMs = 3600000;  // repeats count while the last kick is this recent
    double loopBudget = 0.7;         // of the loop's capacity: past it no new rooms are taken
    // The loop's share a new room is counted at while no settled room shows what one costs: about twice
    // a full room of players sending their states 15 times a second, so a fresh relay takes about 70.
    double unmeasuredRoomLoad = 0.01;
    uint32_t inboundFramesPerSecond = 0;       // the most the loop is to handle; 0: measured from the loop
    uint32_t outboundDeliveriesPerSecond = 0;  // the most frames a second it is to send; 0: measured
    size_t maxQueuedPerPeer = 8192;            // reliable messages waiting for one peer before it is dropped
};

// For loopback tests and benchmarks, whose every client comes from 127.0.0.1: the per-address limits
// out of the way, the rest as given.
inline LoadLimits WithoutAddressLimits(LoadLimits limits) {
    limits.maxConnectionsPerAddress = 4095;
    limits.newConnectionsPerSecondPerAddress = 100000;
    limits.newConnectionBurst = 100000;
    limits.kickRefusalMs = 0;
    return limits;
}

}  // namespace mp::server
