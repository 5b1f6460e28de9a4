#pragma once

#include <ostream>
#include <span>
#include <string>

#include "RelayMetrics.h"

namespace relay {

// One relay's sample with the labels that name it in /metrics (worker="worker-1"), or none for the
// figures of the whole process.
struct LabelledSample {
    std::string labels;
    const RelaySample* sample = nullptr;
};

// The load and shedding families of /metrics, each family's lines together as the text format wants:
// how far past its budget each relay's loop is and what it turned away to keep serving its players.
// prefix: "relay_" for the process, "relay_worker_" for each relay of a pool.
void AppendLoadMetrics(std::ostream& out, const std::string& prefix, std::span<const LabelledSample> relays);

}  // namespace relay
