/*
 * Turns the directory's answer into Prometheus text, asked anew at each call. Reachability is
 * written first and decides whether the host and room gauges follow.
 */
#include "DirectoryMetrics.h"

#include <regex>
#include <sstream>

namespace relay {

std::string NodeOfHost(const std::string& hostId) {
    // The whole id must match, and the greedy first group leaves just the last suffix off:
    // "a-front-worker-2" gives "a-front".
    static const std::regex kOfNode("(.+)-(front|worker-[0-9]+)");
    std::smatch match;
    return std::regex_match(hostId, match, kOfNode) ? match[1].str() : hostId;
}

std::string DirectoryMetrics::Prometheus() const {
    const std::map<std::string, size_t> rooms = _directory.RoomsPerHost();
    // Read after RoomsPerHost, because it tells whether that call got through; an empty map alone
    // could also mean no live hosts.
    const bool reached = _directory.LastCallReached();
    std::ostringstream out;
    out << "# HELP relay_directory_reachable Whether the shared room directory answered this node.\n"
           "# TYPE relay_directory_reachable gauge\n"
        << "relay_directory_reachable " << (reached ? 1 : 0) << "\n";
    if (!reached) {
        return out.str();  // no figures rather than zeros that look like an empty service
    }
    out << "# HELP relay_directory_live_hosts Relays of every node that the directory holds as live.\n"
           "# TYPE relay_directory_live_hosts gauge\n"
        << "relay_directory_live_hosts " << rooms.size() << "\n"
        << "# HELP relay_directory_rooms Rooms the directory holds for each live relay.\n"
           "# TYPE relay_directory_rooms gauge\n";
    for (const auto& [host, count] : rooms) {
        out << "relay_directory_rooms{node=\"" << NodeOfHost(host) << "\",host=\"" << host << "\"} " << count
            << "\n";
    }
    return out.str();
}

}  // namespace relay
