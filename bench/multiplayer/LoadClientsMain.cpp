// One load process: a slice of whole rooms of load clients on one thread, driven by the load driver
// through its standard input and reporting on its standard output, one line each.
//
// Commands: "rate <events per second per client>", "window <start µs> <end µs>" (steady clock),
// "report", "quit". Output: "status ..." twice a second, "report ..." on request.
//
// Sections: options, the clients, the command line reader, the loop.

#include <sys/epoll.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/multiplayer/BenchEvent.h"
#include "bench/multiplayer/LoadClient.h"
#include "bench/multiplayer/LoadTally.h"

namespace mp::bench {

namespace {

int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- options

struct Options {
    std::string kind = "relay";
    std::vector<std::string> servers;  // host:port; seat s of room r enters through servers[(r + s) % count]
    int firstRoom = 0;
    int rooms = 1;
    int playersPerRoom = 16;
    size_t frameBytes = 48;
    double connectsPerSecond = 100;
    double churnSeconds = 0;  // mean time a client stays before it leaves and comes back; 0: never
    std::string roomPrefix = "bench";
};

ServerAddress ParseAddress(const std::string& text) {
    const size_t colon = text.rfind(':');
    return {text.substr(0, colon), static_cast<uint16_t>(std::stoi(text.substr(colon + 1)))};
}

// ---- the clients

struct Slot {
    std::unique_ptr<LoadClient> client;
    int64_t startAtUs = 0;  // when the ramp connects it
    bool started = false;
    int64_t nextSendUs = 0;  // 0: not scheduled
    int64_t leaveAtUs = 0;   // 0: never
    int watchedFd = -1;      // the socket the epoll set holds for it
};

std::vector<Slot> MakeClients(const Options& o, const BenchEvent& event, LoadTally& tally, int64_t nowUs) {
    std::vector<ServerAddress> servers;
    for (const std::string& s : o.servers) {
        servers.push_back(ParseAddress(s));
    }
    std::vector<Slot> slots;
    const int64_t rampStepUs = static_cast<int64_t>(1e6 / o.connectsPerSecond);
    for (int room = o.firstRoom; room < o.firstRoom + o.rooms; ++room) {
        for (int seat = 0; seat < o.playersPerRoom; ++seat) {
            const int global = room * o.playersPerRoom + seat;
            // Rooms' first players spread over the entry points, and each room's players too.
            const ServerAddress& server = servers[static_cast<size_t>(room + seat) % servers.size()];
            Slot slot;
            if (o.kind == "relay") {
                slot.client = std::make_unique<RelayLoadClient>(
                    server, o.roomPrefix + "-secret-" + std::to_string(global),
                    o.roomPrefix + "-" + std::to_string(room), static_cast<uint8_t>(o.playersPerRoom), event,
                    tally, static_cast<uint32_t>(global) + 1);
            } else {
                slot.client = std::make_unique<FanoutLoadClient>(server, static_cast<uint32_t>(room),
                                                                 o.playersPerRoom, event, tally);
            }
            slot.startAtUs = nowUs + static_cast<int64_t>(slots.size()) * rampStepUs;
            slots.push_back(std::move(slot));
        }
    }
    return slots;
}

// ---- the command line reader

class CommandReader {
public:
    // Complete lines read so far; false once the driver closed the pipe.
    bool Read(std::vector<std::string>& lines) {
        char buffer[4096];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        _pending.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = _pending.find('\n')) != std::string::npos;) {
            lines.push_back(_pending.substr(0, end));
            _pending.erase(0, end + 1);
        }
        return true;
    }

private:
    std::string _pending;
};

std::string Pairs(const std::map<std::string, uint64_t>& counts) {
    std::string out;
    for (const auto& [name, count] : counts) {
        std::string key = name;
        std::replace(key.begin(), key.end(), ' ', '_');
        out += (out.empty() ? "" : ",") + key + ":" + std::to_string(count);
    }
    return out.empty() ? "-" : out;
}

// ---- the loop

class LoadProcess {
public:
    explicit LoadProcess(const Options& options)
        : _options(options),
          _event(options.frameBytes),
          _random(static_cast<unsigned>(options.firstRoom) * 7919u + 1u),
          _slots(MakeClients(options, _event, _tally, NowUs())) {}
    ~LoadProcess() { close(_epoll); }
    LoadProcess(const LoadProcess&) = delete;
    LoadProcess& operator=(const LoadProcess&) = delete;

    int Run() {
        int64_t nextStatusUs = 0;
        int64_t nextMaintenanceUs = 0;
        epoll_event input{};
        input.events = EPOLLIN;
        input.data.u64 = kInput;
        epoll_ctl(_epoll, EPOLL_CTL_ADD, STDIN_FILENO, &input);
        while (!_quit) {
            int64_t now = NowUs();
            StartDue(now);
            if (now >= nextMaintenanceUs) {
                for (Slot& s : _slots) {
                    if (s.started) {
                        s.client->Service(now);
                    }
                }
                WatchSockets(true);
                nextMaintenanceUs = now + kMaintenanceUs;
            }
            SendAndLeaveDue(now);
            if (now >= nextStatusUs) {
                PrintStatus();
                nextStatusUs = now + 500'000;
            }
            Wait(std::min(nextMaintenanceUs, NextDueUs()));
        }
        return 0;
    }

private:
    static constexpr uint64_t kInput = ~uint64_t{0};  // the epoll mark of the driver's commands
    static constexpr int64_t kMaintenanceUs =
        50'000;  // pings and ENet's resends; what arrives is served at once

    void StartDue(int64_t now) {
        for (Slot& s : _slots) {
            if (!s.started && now >= s.startAtUs) {
                s.started = true;
                s.client->Start(now);
                if (_options.churnSeconds > 0) {
                    s.leaveAtUs = now + ChurnDelayUs();
                }
            }
        }
    }

    int64_t ChurnDelayUs() {
        std::uniform_real_distribution<double> share(0.5, 1.5);
        return static_cast<int64_t>(share(_random) * _options.churnSeconds * 1e6);
    }

    void SendAndLeaveDue(int64_t now) {
        for (Slot& s : _slots) {
            if (!s.started) {
                continue;
            }
            if (s.leaveAtUs != 0 && now >= s.leaveAtUs) {
                s.client->Leave(now);
                s.leaveAtUs = now + ChurnDelayUs();
            }
            if (_intervalUs > 0 && s.nextSendUs != 0 && now >= s.nextSendUs) {
                if (s.client->InGroup()) {
                    s.client->Send(NowUs());
                }
                // A process that fell behind skips what it missed rather than bursting; the driver
                // reports the rate that was really sent.
                s.nextSendUs = std::max(s.nextSendUs + _intervalUs, now);
            }
        }
    }

    int64_t NextDueUs() const {
        int64_t due = INT64_MAX;
        for (const Slot& s : _slots) {
            if (!s.started) {
                due = std::min(due, s.startAtUs);
            } else if (_intervalUs > 0 && s.nextSendUs != 0) {
                due = std::min(due, s.nextSendUs);
            }
        }
        return due;
    }

    // Keeps the epoll set on each client's current socket. A closed socket leaves the set by itself; a
    // new one may reuse the old number, so every slot is registered again now and then.
    void WatchSockets(bool everySlot) {
        for (size_t i = 0; i < _slots.size(); ++i) {
            Slot& s = _slots[i];
            const int fd = s.started ? s.client->SocketHandle() : -1;
            if (fd >= 0 && (everySlot || fd != s.watchedFd)) {
                epoll_event event{};
                event.events = EPOLLIN;
                event.data.u64 = i;
                if (epoll_ctl(_epoll, EPOLL_CTL_MOD, fd, &event) != 0) {
                    epoll_ctl(_epoll, EPOLL_CTL_ADD, fd, &event);
                }
            }
            s.watchedFd = fd;
        }
    }

    void Wait(int64_t untilUs) {
        WatchSockets(false);
        const int64_t waitUs = std::max<int64_t>(0, untilUs - NowUs());
        const int timeoutMs = static_cast<int>(std::min<int64_t>((waitUs + 999) / 1000, 20));
        const int ready = epoll_wait(_epoll, _ready.data(), static_cast<int>(_ready.size()), timeoutMs);
        for (int k = 0; k < ready; ++k) {
            const uint64_t owner = _ready[static_cast<size_t>(k)].data.u64;
            if (owner == kInput) {
                HandleCommands();
            } else if (_slots[owner].started) {
                _slots[owner].client->Service(NowUs());
            }
        }
    }

    void HandleCommands() {
        std::vector<std::string> lines;
        if (!_reader.Read(lines)) {
            _quit = true;
            return;
        }
        for (const std::string& line : lines) {
            std::istringstream in(line);
            std::string command;
            in >> command;
            if (command == "rate") {
                double rate = 0;
                in >> rate;
                SetRate(rate);
            } else if (command == "window") {
                int64_t start = 0, end = 0;
                in >> start >> end;
                _tally.OpenWindow(start, end);
            } else if (command == "report") {
                PrintReport();
            } else if (command == "quit") {
                _quit = true;
            }
        }
    }

    // A new rate spreads the clients' sends over one interval afresh; the same rate again changes nothing.
    void SetRate(double eventsPerSecond) {
        const int64_t interval = eventsPerSecond > 0 ? static_cast<int64_t>(1e6 / eventsPerSecond) : 0;
        if (interval == _intervalUs) {
            return;
        }
        _intervalUs = interval;
        std::uniform_int_distribution<int64_t> phase(0, std::max<int64_t>(_intervalUs - 1, 0));
        const int64_t now = NowUs();
        for (Slot& s : _slots) {
            s.nextSendUs = _intervalUs > 0 ? now + phase(_random) : 0;
        }
    }

    void PrintStatus() const {
        size_t inGroup = 0;
        for (const Slot& s : _slots) {
            inGroup += s.started && s.client->InGroup() ? 1 : 0;
        }
        std::printf("status clients=%zu in_room=%zu refusals=%s drops=%s\n", _slots.size(), inGroup,
                    Pairs(_tally.refusals).c_str(), Pairs(_tally.drops).c_str());
        std::fflush(stdout);
    }

    void PrintReport() const {
        std::printf("report sent=%llu expected=%llu delivered=%llu latency=%s\n",
                    static_cast<unsigned long long>(_tally.sent),
                    static_cast<unsigned long long>(_tally.expected),
                    static_cast<unsigned long long>(_tally.delivered), _tally.latency.Serialize().c_str());
        std::fflush(stdout);
    }

    Options _options;
    BenchEvent _event;
    LoadTally _tally;
    std::mt19937 _random;
    std::vector<Slot> _slots;
    CommandReader _reader;
    int _epoll = epoll_create1(EPOLL_CLOEXEC);
    std::vector<epoll_event> _ready = std::vector<epoll_event>(256);
    int64_t _intervalUs = 0;
    bool _quit = false;
};

}  // namespace

}  // namespace mp::bench

int main(int argc, char** argv) {
    using namespace mp::bench;
    CLI::App app{"Load clients of the relay load benchmark, driven by mp_relay_load"};
    Options o;
    app.add_option("--kind", o.kind, "relay or fanout")->check(CLI::IsMember({"relay", "fanout"}));
    app.add_option("--servers", o.servers, "host:port of each entry point")->required()->delimiter(',');
    app.add_option("--first-room", o.firstRoom)->check(CLI::NonNegativeNumber);
    app.add_option("--rooms", o.rooms)->check(CLI::Range(1, 1000));
    app.add_option("--players-per-room", o.playersPerRoom)->check(CLI::Range(1, 255));
    app.add_option("--frame-bytes", o.frameBytes)->check(CLI::Range(8, 60000));
    app.add_option("--connects-per-second", o.connectsPerSecond)->check(CLI::Range(0.1, 100000.0));
    app.add_option("--churn-seconds", o.churnSeconds)->check(CLI::NonNegativeNumber);
    app.add_option("--room-prefix", o.roomPrefix);
    CLI11_PARSE(app, argc, argv);
    return LoadProcess(o).Run();
}
