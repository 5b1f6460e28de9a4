/*
 * Launches the server processes a load run connects to, on loopback ports picked just before each
 * launch, and hands back their addresses, metrics and logs. Start chooses between one fan-out
 * server and a row of relay nodes; with more than one node Redis comes first, because each relay's
 * command line carries its port. Each launch appends to parallel vectors, so one index means the
 * same server among processes, logs and command lines, which Stop relies on to pair an exit status
 * with its log. Readiness is read from the log text, and for relays from a metrics scrape as well.
 */
#include "bench/multiplayer/ServerUnderTest.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace mp::bench {

namespace {

// Binds a loopback socket of that type on port (0: any free one); -1 when it cannot.
int BoundSocket(int type, uint16_t port) {
    const int fd = socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // A failed socket() takes this path too, since bind on -1 fails.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The first of count ports in a row that the kernel had free a moment ago (a relay's front and its
// workers); the program asked for them binds them at once.
uint16_t FreePorts(int type, int count = 1) {
    constexpr int kTries = 50;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // The kernel picks the first port and the others are then tried by number. All stay bound
        // until the attempt is decided: with count 3 and a first port of 40000, ports 40001 and
        // 40002 must bind as well.
        std::vector<int> held{BoundSocket(type, 0)};
        sockaddr_in address{};
        socklen_t length = sizeof address;
        const bool named =
            held[0] >= 0 && getsockname(held[0], reinterpret_cast<sockaddr*>(&address), &length) == 0;
        const uint16_t first = named ? ntohs(address.sin_port) : 0;
        for (int i = 1; named && i < count && held.back() >= 0; ++i) {
            // Past 65535 the cast would wrap round to port 0, which means any free port, so such a
            // row counts as failed instead.
            held.push_back(first + i <= 65535 ? BoundSocket(type, static_cast<uint16_t>(first + i)) : -1);
        }
        // The loop stops at the first port that fails, so the last entry speaks for the whole row.
        const bool all = named && held.back() >= 0;
        // Closed on success so that the launched program can bind them, and on failure so that the
        // next attempt starts with no descriptors left over.
        for (int fd : held) {
            if (fd >= 0) {
                close(fd);
            }
        }
        if (all) {
            return first;
        }
    }
    return 0;
}

std::string ReadText(const std::string& path) {
    // A file that cannot be opened reads as empty text, so polling a log that does not exist yet
    // simply finds nothing.
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A label as a file name: letters and digits kept, the rest as dashes.
std::string FileLabel(std::string label) {
    for (char& c : label) {
        // The cast matters: isalnum is undefined for a negative char, which bytes beyond ASCII can
        // be. "4 nodes/2" becomes "4-nodes-2".
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '-';
        }
    }
    return label;
}

std::string Join(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) {
        out += (out.empty() ? "" : " ") + w;
    }
    return out;
}

}  // namespace

bool ProgramHasOption(const std::string& program, const std::string& option, const std::string& scratchDir) {
    const std::string log = scratchDir + "/help.txt";
    ChildProcess help({{program, "--help"}, {}, log, false});
    // Waits up to 5 s (500 times 10 ms) for the program to end, because its help text may be
    // incomplete before that. Every call writes the same help.txt, so calls on one directory have
    // to follow one another.
    for (int i = 0; i < 500 && !help.Exited(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ReadText(log).find(option) != std::string::npos;
}

ServerUnderTest::ServerUnderTest(const ServerPlan& plan) : _plan(plan) {}

// The first failure returns at once; processes started before it stay in the members, where Stop
// still reaches them.
bool ServerUnderTest::Start() {
    if (_plan.kind == ServerPlan::Kind::Fanout) {
        return StartFanout();
    }
    if (_plan.nodes > 1 && !StartRedis()) {
        return false;
    }
    for (int node = 0; node < _plan.nodes; ++node) {
        if (!StartRelay(node)) {
            return false;
        }
    }
    return true;
}

bool ServerUnderTest::WaitForLine(const std::string& logPath, const std::string& text, double seconds) const {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    // The whole log is read anew on each pass, so the text may stand anywhere in it and may have
    // been written before the wait began.
    while (std::chrono::steady_clock::now() < deadline) {
        if (ReadText(logPath).find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::fprintf(stderr, "no \"%s\" in %s within %.0f s\n", text.c_str(), logPath.c_str(), seconds);
    return false;
}

bool ServerUnderTest::StartRedis() {
    _redisPort = FreePorts(SOCK_STREAM);
    const std::string log = _plan.logDirectory + "/" + FileLabel(_plan.label) + "-redis.log";
    // With --appendonly no Redis keeps no append-only file, and --dir makes the log directory its
    // working directory.
    _redis = std::make_unique<ChildProcess>(
        ChildProcess::Launch{{_plan.redisProgram, "--port", std::to_string(_redisPort), "--bind", "127.0.0.1",
                              "--save", "", "--appendonly", "no", "--dir", _plan.logDirectory},
                             {},
                             log,
                             false,
                             false,
                             _plan.cores});
    return WaitForLine(log, "Ready to accept connections", 10);
}

bool ServerUnderTest::StartRelay(int node) {
    // One UDP port for the front and one for each worker, in a row: four workers need five ports.
    // Only the first is passed on and becomes the entrance. The metrics port is a separate TCP
    // one.
    const uint16_t port = FreePorts(SOCK_DGRAM, _plan.workers + 1);
    const uint16_t metricsPort = FreePorts(SOCK_STREAM);
    const std::string log =
        _plan.logDirectory + "/" + FileLabel(_plan.label) + "-relay" + std::to_string(node) + ".log";
    // The limits leave headroom above the planned load: 4000 peers give --max-peers 4100, and 250
    // rooms give --max-rooms 260.
    std::vector<std::string> args{_plan.program,
                                  "--bind",
                                  "127.0.0.1",
                                  "--port",
                                  std::to_string(port),
                                  "--metrics-port",
                                  std::to_string(metricsPort),
                                  "--max-peers",
                                  std::to_string(_plan.peers + 100),
                                  "--max-rooms",
                                  std::to_string(_plan.rooms + 10)};
    // Every load client comes from this machine's one address.
    if (ProgramHasOption(_plan.program, "--max-rooms-per-address", _plan.logDirectory)) {
        // The same figure as --max-rooms, so one address may hold every room of the run.
        args.insert(args.end(), {"--max-rooms-per-address", std::to_string(_plan.rooms + 10)});
    }
    // A program whose help does not list the option is started without it, and the planned worker
    // count then only affects how many ports are looked for.
    if (ProgramHasOption(_plan.program, "--workers", _plan.logDirectory)) {
        args.insert(args.end(), {"--workers", std::to_string(_plan.workers)});
    }
    if (ProgramHasOption(_plan.program, "--max-connections-per-address", _plan.logDirectory)) {
        // Every load client comes from 127.0.0.1.
        args.insert(args.end(), {"--max-connections-per-address", "4095", "--new-connections-per-second",
                                 "1000000", "--new-connection-burst", "100000"});
    }
    if (_plan.nodes > 1) {
        // All nodes get the same directory, while the name and the public address differ per node;
        // the address is the one stored as this node's entrance.
        args.insert(args.end(),
                    {"--directory", "redis://127.0.0.1:" + std::to_string(_redisPort), "--node-name",
                     "node" + std::to_string(node), "--public-address", "127.0.0.1:" + std::to_string(port)});
    }
    args.insert(args.end(), _plan.extraArguments.begin(), _plan.extraArguments.end());
    _commandLines.push_back(Join(args));
    _servers.push_back(std::make_unique<ChildProcess>(
        ChildProcess::Launch{args, _plan.environment, log, false, _plan.ownSession, _plan.cores}));
    // Recorded before the wait, so that Stop finds a log path for this server even when it never
    // becomes ready.
    _logPaths.push_back(log);
    _entrances.push_back("127.0.0.1:" + std::to_string(port));
    _metricsPorts.push_back(metricsPort);
    if (!WaitForLine(log, "listening on", 30)) {
        return false;
    }
    // The log line does not prove that the metrics port answers, so it is polled separately: 100
    // tries 50 ms apart, about 5 s plus the time of the scrapes.
    for (int i = 0; i < 100; ++i) {
        if (ScrapeMetrics("127.0.0.1", metricsPort)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "the relay's metrics on port %u did not answer\n", metricsPort);
    return false;
}

// No metrics port is recorded here, which is why ScrapeAll returns an empty list for this kind.
bool ServerUnderTest::StartFanout() {
    const uint16_t port = FreePorts(SOCK_DGRAM);
    const std::string log = _plan.logDirectory + "/" + FileLabel(_plan.label) + "-fanout.log";
    // Fifteen peers of headroom, capped at 4095: 4000 becomes 4015, and 4090 becomes 4095.
    std::vector<std::string> args{_plan.program, "--port", std::to_string(port), "--peers",
                                  std::to_string(std::min(_plan.peers + 15, 4095))};
    _commandLines.push_back(Join(args));
    _servers.push_back(std::make_unique<ChildProcess>(
        ChildProcess::Launch{args, _plan.environment, log, false, _plan.ownSession, _plan.cores}));
    _logPaths.push_back(log);
    _entrances.push_back("127.0.0.1:" + std::to_string(port));
    return WaitForLine(log, "listening on", 10);
}

std::vector<pid_t> ServerUnderTest::Pids() const {
    std::vector<pid_t> pids;
    for (const auto& s : _servers) {
        pids.push_back(s->Pid());
    }
    return pids;
}

// One command line per server in start order, separated by line breaks; that of Redis is not
// included.
std::string ServerUnderTest::Describe() const {
    std::string out;
    for (const std::string& line : _commandLines) {
        out += (out.empty() ? "" : "\n") + line;
    }
    return out;
}

// Samples come in node order, and a relay whose scrape fails keeps its place as an empty optional.
std::vector<std::optional<MetricsSample>> ServerUnderTest::ScrapeAll() const {
    std::vector<std::optional<MetricsSample>> samples;
    for (uint16_t port : _metricsPorts) {
        samples.push_back(ScrapeMetrics("127.0.0.1", port));
    }
    return samples;
}

std::vector<ServerUnderTest::Stopped> ServerUnderTest::Stop(double graceSeconds) {
    std::vector<Stopped> logs;
    for (size_t i = 0; i < _servers.size(); ++i) {
        // Servers stop one after another, so the grace period applies to each in turn. The log is
        // read only after its process has stopped, so it includes what was written during
        // shutdown.
        const int status = _servers[i]->Stop(graceSeconds);
        logs.push_back({status, ReadText(_logPaths[i])});
    }
    // Redis goes last, so the relays still have their directory while they shut down.
    if (_redis) {
        _redis->Stop(5);
    }
    return logs;
}

}  // namespace mp::bench
