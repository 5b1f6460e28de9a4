#pragma once

#include <string>
#include <vector>

#include "bench/multiplayer/LoadFleet.h"
#include "bench/multiplayer/ServerUnderTest.h"

namespace mp::bench {

// A thread of a server and the share of one core it used over the window.
struct ThreadLoad {
    std::string name;
    double cores = 0;
};

// One measured window: what each fleet counted and what the servers spent, from /proc.
struct Measurement {
    double seconds = 0;
    std::vector<WindowCounts> fleets;       // in the order the fleets were given
    std::vector<FleetStatus> statusBefore;  // at the window's start
    std::vector<FleetStatus> status;        // after the drain
    double serverCores = 0;                 // CPU time over the window / its length, every server process
    double clientCores = 0;                 // the same for all load processes
    double busiestClientCores = 0;          // the load process that used the most
    std::vector<ThreadLoad> threads;        // busiest first, those above 2 % of a core
    double residentMeanMb = 0;              // sampled every 100 ms over the window, all servers
    double residentMaxMb = 0;
    // Per relay: counters of /metrics turned to rates over the window ("relay_messages_out_total" ...)
    std::vector<std::vector<std::pair<std::string, double>>> metricRates;
    std::vector<std::vector<std::pair<std::string, double>>> metricGauges;  // at the window's end

    double DeliveredPerSecond(size_t fleet = 0) const;
    double SentPerSecond(size_t fleet = 0) const;
    double ExpectedPerSecond(size_t fleet = 0) const;
};

// Keeps every fleet's pipes read while time passes; a driver that slept would stall its clients.
void Idle(std::vector<LoadFleet*> fleets, double seconds);

// Opens a window on every fleet, samples the servers through it, waits drainSeconds for the last
// deliveries and collects the counts.
Measurement Measure(ServerUnderTest& server, std::vector<LoadFleet*> fleets, double seconds,
                    double drainSeconds);

// Waits until the fleet's clients are all in their rooms, or timeoutSeconds pass. Seconds it took, or
// a negative number on time-out.
double WaitUntilSeated(LoadFleet& fleet, std::vector<LoadFleet*> others, double timeoutSeconds);

}  // namespace mp::bench
