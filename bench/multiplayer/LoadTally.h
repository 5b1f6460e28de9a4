#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <string>

#include "bench/multiplayer/LatencyHistogram.h"

namespace mp::bench {

// What the clients of one load process count, on its one thread. Sends and deliveries count only
// for events sent within the measured window; refusals and drops count from the start.
struct LoadTally {
    int64_t windowStartUs = std::numeric_limits<int64_t>::max();
    int64_t windowEndUs = std::numeric_limits<int64_t>::max();
    uint64_t sent = 0;
    uint64_t expected = 0;  // deliveries the sends of the window owe: one per member of the room
    uint64_t delivered = 0;
    LatencyHistogram latency;
    std::map<std::string, uint64_t> refusals;  // room operations refused, by cause
    std::map<std::string, uint64_t> drops;     // links lost or ended by the server, by cause

    bool InWindow(int64_t sentUs) const { return sentUs >= windowStartUs && sentUs < windowEndUs; }
    void CountSend(int64_t sentUs, int receivers);
    void CountDelivery(int64_t sentUs, int64_t nowUs);
    // Clears the window's counts for the next window; refusals and drops stay.
    void OpenWindow(int64_t startUs, int64_t endUs);
};

}  // namespace mp::bench
