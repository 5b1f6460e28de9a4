#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "RelayMetrics.h"

namespace relay {

// The load of each relay of a process of workers, for /metrics: what each holds and the share of
// its time its loop worked, over windows of at least one second. Each relay publishes from its own
// thread; rendering happens on the HTTP thread.
class WorkerLoads {
public:
    explicit WorkerLoads(std::vector<std::string> relayIds);

    void Publish(std::size_t relay, const RelaySample& sample, int64_t workMicros, int64_t nowMs);
    // Every relay's latest sample added up, for the totals of the whole process.
    RelaySample Total() const;
    std::string Prometheus() const;

private:
    struct Load {
        std::string id;
        RelaySample latest;
        int64_t windowStartMs = -1;
        int64_t windowWorkMicros = 0;
        double busyRatio = 0;
    };

    mutable std::mutex _mutex;
    std::vector<Load> _loads;
};

}  // namespace relay
