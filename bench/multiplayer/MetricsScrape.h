#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace mp::bench {

// One reading of a relay's /metrics: every sample line, keyed by its name with its labels
// ("relay_messages_out_total" or "relay_worker_rooms{worker=\"1\"}").
using MetricsSample = std::map<std::string, double>;

std::optional<MetricsSample> ScrapeMetrics(const std::string& host, uint16_t port);
MetricsSample ParseMetrics(const std::string& text);

}  // namespace mp::bench
