#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/multiplayer/ChildProcess.h"
#include "bench/multiplayer/MetricsScrape.h"

namespace mp::bench {

// What the load runs against: the relay program (one process of some workers, or several nodes over a
// Redis directory) or the bare fan-out server, each on loopback ports of its own.
struct ServerPlan {
    enum class Kind { Relay, Fanout };
    Kind kind = Kind::Relay;
    std::string program;
    int workers = 1;  // passed as --workers when the relay program has that option
    int nodes = 1;    // relay nodes; more than one share a Redis directory
    std::string redisProgram = "redis-server";
    int peers = 4000;  // clients the run will connect
    int rooms = 250;
    std::vector<std::string> extraArguments;  // given to every relay as they are
    std::vector<std::string> environment;     // NAME=value for every server process
    std::string logDirectory;
    std::string label;       // names the run's log files
    bool ownSession = true;  // each server process in a session, so a scheduling group, of its own
    std::string cores;       // the cores every server process (and Redis) runs on; empty: the driver's
};

class ServerUnderTest {
public:
    explicit ServerUnderTest(const ServerPlan& plan);
    // Starts every process and waits until each answers; false with a line on stderr otherwise.
    bool Start();
    std::vector<std::string> Entrances() const { return _entrances; }  // host:port for clients
    std::vector<pid_t> Pids() const;                                   // the servers, not Redis
    std::string Describe() const;                                 // one line: what runs, with which arguments
    std::vector<std::optional<MetricsSample>> ScrapeAll() const;  // per relay; empty for the baseline
    struct Stopped {
        int waitStatus = 0;  // as waitpid gives it
        std::string log;
    };
    // Stops every process, the servers first; per server, how it ended and its log's text.
    std::vector<Stopped> Stop(double graceSeconds);
    const std::vector<std::string>& LogPaths() const { return _logPaths; }

private:
    bool StartRedis();
    bool StartRelay(int node);
    bool StartFanout();
    bool WaitForLine(const std::string& logPath, const std::string& text, double seconds) const;

    ServerPlan _plan;
    std::unique_ptr<ChildProcess> _redis;
    uint16_t _redisPort = 0;
    std::vector<std::unique_ptr<ChildProcess>> _servers;
    std::vector<std::string> _entrances;
    std::vector<uint16_t> _metricsPorts;
    std::vector<std::string> _logPaths;
    std::vector<std::string> _commandLines;
};

// Whether the relay program offers an option, from its --help.
bool ProgramHasOption(const std::string& program, const std::string& option, const std::string& scratchDir);

}  // namespace mp::bench
