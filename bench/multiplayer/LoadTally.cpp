/*
 * Counts sends and deliveries by the time the event was sent, so a late delivery still counts
 * towards the window that owes it, and one sent earlier does not.
 */
#include "bench/multiplayer/LoadTally.h"

namespace mp::bench {

void LoadTally::CountSend(int64_t sentUs, int receivers) {
    if (InWindow(sentUs)) {
        ++sent;
        expected += static_cast<uint64_t>(receivers);
    }
}

void LoadTally::CountDelivery(int64_t sentUs, int64_t nowUs) {
    if (InWindow(sentUs)) {
        ++delivered;
        latency.Add(nowUs - sentUs);
    }
}

void LoadTally::OpenWindow(int64_t startUs, int64_t endUs) {
    windowStartUs = startUs;
    windowEndUs = endUs;
    sent = 0;
    expected = 0;
    delivered = 0;
    latency = {};
}

}  // namespace mp::bench
