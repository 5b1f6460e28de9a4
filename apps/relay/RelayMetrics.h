#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

#include "multiplayer/server/LoopLoadMeter.h"
#include "multiplayer/server/RelayStats.h"
#include "multiplayer/server/ShedCounts.h"

namespace relay {

// One look at the relay, taken by the service loop after each pass.
struct RelaySample {
    std::size_t peers = 0;
    std::size_t rooms = 0;
    std::size_t players = 0;  // peers in a room
    mp::server::RelayStats stats;
    mp::server::LoadLevel level = mp::server::LoadLevel::Normal;  // of the loop meter
    double loopLoad = 0;  // of the loop meter's last window: 1 is all the loop can carry
    mp::server::ShedCounts shed;
};

// The relay's metrics for an operator: the service loop publishes, the HTTP thread renders them in
// the Prometheus text format. Rates are taken over windows of at least one second.
class RelayMetrics {
public:
    // Service loop: the latest sample, the microseconds its pass worked, and the steady time in ms.
    void Publish(const RelaySample& sample, int64_t workMicros, int64_t nowMs);

    // Any thread.
    std::string Prometheus() const;
    // The service loop published within the last `stalledAfterMs`.
    bool IsServing(int64_t nowMs, int64_t stalledAfterMs = 2000) const;

private:
    static constexpr std::array<double, 10> TickBuckets = {0.0001, 0.00025, 0.0005, 0.001, 0.0025,
                                                           0.005,  0.01,    0.025,  0.05,  0.1};
    struct Rates {
        double framesIn = 0, framesOut = 0, bytesIn = 0, bytesOut = 0;
    };

    mutable std::mutex _mutex;
    RelaySample _latest;
    int64_t _lastPublishMs = -1;
    std::array<uint64_t, TickBuckets.size()> _tickBucketCounts{};  // not cumulative; summed when rendered
    uint64_t _tickCount = 0;
    double _tickSeconds = 0;
    mp::server::RelayStats _windowStart;
    int64_t _windowStartMs = -1;
    Rates _rates;
};

}  // namespace relay
