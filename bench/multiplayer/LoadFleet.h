#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/multiplayer/ChildProcess.h"
#include "bench/multiplayer/LatencyHistogram.h"

namespace mp::bench {

// The clients of one group of rooms (the honest players, or the newcomers of an overload run),
// spread over load processes of about clientsPerProcess each, whole rooms per process.
struct FleetPlan {
    std::string program;               // the mp_load_clients program
    std::string kind = "relay";        // relay or fanout
    std::vector<std::string> servers;  // host:port entry points
    int firstRoom = 0;
    int rooms = 1;
    int playersPerRoom = 16;
    int clientsPerProcess = 200;
    size_t frameBytes = 48;
    double connectsPerSecond = 1000;  // over the whole fleet
    double churnSeconds = 0;
    std::string roomPrefix = "bench";
    std::string cores;  // the cores the load processes run on; empty: the driver's
};

struct FleetStatus {
    int clients = 0;
    int inRoom = 0;
    std::map<std::string, uint64_t> refusals;
    std::map<std::string, uint64_t> drops;
};

struct WindowCounts {
    uint64_t sent = 0;
    uint64_t expected = 0;
    uint64_t delivered = 0;
    LatencyHistogram latency;
    double DeliveredRatio() const {
        return expected > 0 ? static_cast<double>(delivered) / static_cast<double>(expected) : 0;
    }
};

class LoadFleet {
public:
    explicit LoadFleet(const FleetPlan& plan);
    int Clients() const { return _plan.rooms * _plan.playersPerRoom; }
    double RampSeconds() const { return Clients() / _plan.connectsPerSecond; }
    // Reads what the processes wrote; call often, their pipes are small.
    void Poll();
    FleetStatus Status() const;
    bool AllRunning();
    void Broadcast(const std::string& command);
    // Asks every process for its window's counts and adds them up; empty processes count nothing.
    WindowCounts CollectReports(double timeoutSeconds);
    size_t Processes() const { return _processes.size(); }
    std::vector<pid_t> Pids() const;

private:
    struct Member {
        std::unique_ptr<ChildProcess> process;
        FleetStatus status;
        std::optional<WindowCounts> report;
    };
    void Parse(Member& member, const std::string& line);

    FleetPlan _plan;
    std::vector<Member> _processes;
};

}  // namespace mp::bench
