/*
 * Fetches a server's metrics page over HTTP and turns its text into a map from series to value.
 */
#include "bench/multiplayer/MetricsScrape.h"

#include <httplib.h>

#include <cstdlib>
#include <sstream>

namespace mp::bench {

std::optional<MetricsSample> ScrapeMetrics(const std::string& host, uint16_t port) {
    httplib::Client client(host, port);
    client.set_connection_timeout(2);
    client.set_read_timeout(5);
    const auto response = client.Get("/metrics");
    // A failed request or any status but 200 gives no sample, which callers can tell from an empty
    // one.
    if (!response || response->status != 200) {
        return std::nullopt;
    }
    return ParseMetrics(response->body);
}

MetricsSample ParseMetrics(const std::string& text) {
    MetricsSample sample;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // The last space splits name from value, since label values may hold spaces themselves.
        const size_t space = line.rfind(' ');
        if (space == std::string::npos) {
            continue;
        }
        const char* value = line.c_str() + space + 1;
        char* end = nullptr;
        const double number = std::strtod(value, &end);
        // strtod leaves end at value when it finds no number; such lines are skipped.
        if (end != value) {
            sample[line.substr(0, space)] = number;
        }
    }
    return sample;
}

}  // namespace mp::bench
