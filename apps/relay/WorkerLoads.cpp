/*
 * Keeps the latest sample and the busy share of each relay in a process, under one mutex taken by
 * publishing and rendering alike. A relay is known by its position in the id list given at
 * construction, which stays fixed from then on. Publish updates one entry, Total folds the entries
 * into a single sample for the process, and Prometheus writes them side by side with a worker
 * label.
 */
#include "WorkerLoads.h"

#include "LoadMetrics.h"

#include <algorithm>
#include <sstream>

namespace relay {

WorkerLoads::WorkerLoads(std::vector<std::string> relayIds) {
    for (std::string& id : relayIds) {
        _loads.push_back(Load{std::move(id), {}, -1, 0, 0});
    }
}

void WorkerLoads::Publish(std::size_t relay, const RelaySample& sample, int64_t workMicros, int64_t nowMs) {
    const std::lock_guard lock(_mutex);
    // An index beyond the id list throws std::out_of_range.
    Load& load = _loads.at(relay);
    load.latest = sample;
    load.windowWorkMicros += workMicros;
    if (load.windowStartMs < 0) {
        load.windowStartMs = nowMs;
    } else if (const int64_t elapsed = nowMs - load.windowStartMs; elapsed >= 1000) {
        // Work is in microseconds and the window in milliseconds, hence the factor: 600000 of work
        // in 1200 ms is 600000 / 1200000 = 0.5.
        load.busyRatio = static_cast<double>(load.windowWorkMicros) / (static_cast<double>(elapsed) * 1000.0);
        load.windowStartMs = nowMs;
        load.windowWorkMicros = 0;
    }
}

// Counts are added, but level and loop load take the highest, since a sum of shares would say
// nothing about one loop: loads of 0.2 and 0.9 give 0.9.
RelaySample WorkerLoads::Total() const {
    const std::lock_guard lock(_mutex);
    RelaySample total;
    for (const Load& load : _loads) {
        const RelaySample& s = load.latest;
        total.peers += s.peers;
        total.rooms += s.rooms;
        total.players += s.players;
        total.stats.framesIn += s.stats.framesIn;
        total.stats.bytesIn += s.stats.bytesIn;
        total.stats.framesOut += s.stats.framesOut;
        total.stats.bytesOut += s.stats.bytesOut;
        total.stats.decodeErrors += s.stats.decodeErrors;
        total.stats.wrongSenderDropped += s.stats.wrongSenderDropped;
        for (std::size_t i = 0; i < total.stats.kicks.size(); ++i) {
            total.stats.kicks[i] += s.stats.kicks[i];
        }
        total.shed += s.shed;
        total.level = std::max(total.level, s.level);  // the busiest relay's
        total.loopLoad = std::max(total.loopLoad, s.loopLoad);
    }
    return total;
}

std::string WorkerLoads::Prometheus() const {
    const std::lock_guard lock(_mutex);
    std::ostringstream out;
    out.precision(10);
    // Writes one gauge family, header first and then a line for each relay; value picks the figure
    // from the entry.
    auto family = [&](const char* name, const char* help, auto value) {
        out << "# HELP " << name << " " << help << "\n# TYPE " << name << " gauge\n";
        for (const Load& load : _loads) {
            out << name << "{worker=\"" << load.id << "\"} " << value(load) << "\n";
        }
    };
    family("relay_worker_peers", "Connected peers of each relay of the process.",
           [](const Load& l) { return l.latest.peers; });
    family("relay_worker_rooms", "Rooms each relay of the process hosts.",
           [](const Load& l) { return l.latest.rooms; });
    family("relay_worker_players", "Peers in a room on each relay of the process.",
           [](const Load& l) { return l.latest.players; });
    family("relay_worker_busy_ratio", "Share of the last window each relay's loop spent working.",
           [](const Load& l) { return l.busyRatio; });
    std::vector<LabelledSample> relays;
    for (const Load& load : _loads) {
        // The pointers into _loads hold because the lock is kept and the vector does not grow
        // after construction.
        relays.push_back({"worker=\"" + load.id + "\"", &load.latest});
    }
    AppendLoadMetrics(out, "relay_worker_", relays);
    return out.str();
}

}  // namespace relay
