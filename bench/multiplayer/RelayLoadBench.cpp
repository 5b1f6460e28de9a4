// Load run: R rooms of 16 clients on loopback ENet, each client sending 10 events per second to
// All, against the relay and against a bare ENet fan-out server as the baseline. The server runs in
// a child process, so its CPU time and peak memory are its own. Prints one table per server.
//
// Sections: timing, the server child, the client threads, one run, the report.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "bench/multiplayer/FanoutServer.h"
#include "bench/multiplayer/LoadClient.h"
#include "multiplayer/server/EnetRelayServer.h"

namespace mp::bench {

namespace {

constexpr int kPlayersPerRoom = 16;
constexpr int64_t kSendIntervalUs = 100'000;  // 10 events per second per client

int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

enum class ServerKind { Relay, Fanout };

// ---- the server child: serves until its stop pipe closes, then exits

[[noreturn]] void ServeInChild(ServerKind kind, int readyFd, int stopFd) {
    fcntl(stopFd, F_SETFL, O_NONBLOCK);
    uint16_t port = 0;
    std::unique_ptr<server::EnetRelayServer> relay;
    std::unique_ptr<FanoutServer> fanout;
    if (kind == ServerKind::Relay) {
        server::RelayLimits limits;
        limits.load = server::WithoutAddressLimits(limits.load);  // every load client is on 127.0.0.1
        relay = std::make_unique<server::EnetRelayServer>(limits, "", LogSink{});
        port = relay->Start("127.0.0.1", 0) ? relay->Port() : 0;
    } else {
        fanout = std::make_unique<FanoutServer>();
        port = fanout->Start(0) ? fanout->Port() : 0;
    }
    if (write(readyFd, &port, sizeof port) != sizeof port || port == 0) {
        _exit(1);
    }
    char byte;
    while (read(stopFd, &byte, 1) != 0) {
        if (relay) {
            relay->Service(1);
        } else {
            fanout->Service(1);
        }
    }
    if (relay) {
        relay->Stop();
    }
    _exit(0);
}

struct Child {
    pid_t pid = -1;
    int stopFd = -1;
    uint16_t port = 0;
};

Child StartServer(ServerKind kind) {
    int ready[2], stop[2];
    if (pipe(ready) != 0 || pipe(stop) != 0) {
        return {};
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        close(stop[1]);
        ServeInChild(kind, ready[1], stop[0]);
    }
    close(ready[1]);
    close(stop[0]);
    Child child{pid, stop[1], 0};
    if (read(ready[0], &child.port, sizeof child.port) != sizeof child.port) {
        child.port = 0;
    }
    close(ready[0]);
    return child;
}

struct ServerUsage {
    double cpuSeconds = 0;
    double maxRssMb = 0;
};

ServerUsage StopServer(const Child& child) {
    close(child.stopFd);
    int status = 0;
    rusage usage{};
    wait4(child.pid, &status, 0, &usage);
    auto seconds = [](timeval t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// ---- the client threads: each owns a slice of the clients and services them in a loop

enum class Phase { Connect, Join, Send, Stop };

struct Shared {
    std::atomic<Phase> phase{Phase::Connect};
    std::atomic<int64_t> windowStartUs{INT64_MAX};
    std::atomic<int64_t> windowEndUs{INT64_MAX};
    std::atomic<int> ready{0};
    std::atomic<int> creatorsReady{0};
};

struct ThreadStats {
    uint64_t delivered = 0;
    std::vector<int32_t> latenciesUs;
};

void RunClients(ServerKind kind, uint16_t port, int rooms, int thread, int threads, Shared& shared,
                ThreadStats& stats) {
    auto onDelivery = [&shared, &stats](int64_t sentUs) {
        if (sentUs >= shared.windowStartUs.load(std::memory_order_relaxed) &&
            sentUs < shared.windowEndUs.load(std::memory_order_relaxed)) {
            ++stats.delivered;
            stats.latenciesUs.push_back(static_cast<int32_t>(NowUs() - sentUs));
        }
    };
    auto clockMs = [] { return NowUs() / 1000; };
    std::vector<std::unique_ptr<LoadClient>> clients;
    std::vector<RelayLoadClient*> joiners;
    std::vector<bool> creator;
    for (int i = thread; i < rooms * kPlayersPerRoom; i += threads) {
        int room = i / kPlayersPerRoom;
        bool isCreator = i % kPlayersPerRoom == 0;
        if (kind == ServerKind::Relay) {
            auto c = std::make_unique<RelayLoadClient>(port, "bench-user-" + std::to_string(i), room,
                                                       isCreator, onDelivery, clockMs);
            if (!isCreator) {
                joiners.push_back(c.get());
            }
            clients.push_back(std::move(c));
        } else {
            clients.push_back(std::make_unique<FanoutLoadClient>(port, room, onDelivery));
        }
        creator.push_back(isCreator);
        clients.back()->Start();
    }
    std::vector<int64_t> nextSend(clients.size());
    std::vector<bool> counted(clients.size(), false);
    for (size_t i = 0; i < clients.size(); ++i) {
        nextSend[i] =
            static_cast<int64_t>((i * 7919) % kSendIntervalUs);  // spread the sends over the interval
    }
    int64_t sendStartUs = 0;
    for (Phase phase; (phase = shared.phase.load()) != Phase::Stop;) {
        if (phase == Phase::Join) {
            for (RelayLoadClient* j : joiners) {
                j->JoinRoom();
            }
        }
        if (phase == Phase::Send && sendStartUs == 0) {
            sendStartUs = NowUs();
        }
        int64_t now = NowUs();
        for (size_t i = 0; i < clients.size(); ++i) {
            if (phase == Phase::Send && now - sendStartUs >= nextSend[i]) {
                clients[i]->Send(now);
                nextSend[i] += kSendIntervalUs;
            }
            clients[i]->Service();
            if (!counted[i] && clients[i]->Ready()) {
                counted[i] = true;
                shared.ready.fetch_add(1);
                if (creator[i]) {
                    shared.creatorsReady.fetch_add(1);
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// ---- one run

struct RunResult {
    int rooms = 0;
    int clients = 0;
    bool complete = false;  // every client got ready in time
    double sentPerSecond = 0;
    double deliveredPerSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    ServerUsage server;
    double serverWallSeconds = 0;
};

bool WaitFor(const std::function<bool()>& done, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

RunResult Run(ServerKind kind, int rooms, int seconds, int threads) {
    RunResult result;
    result.rooms = rooms;
    result.clients = rooms * kPlayersPerRoom;
    auto serverStart = std::chrono::steady_clock::now();
    Child child = StartServer(kind);
    if (child.port == 0) {
        std::fprintf(stderr, "server did not start\n");
        return result;
    }
    Shared shared;
    std::vector<ThreadStats> stats(static_cast<size_t>(threads));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back(RunClients, kind, child.port, rooms, t, threads, std::ref(shared),
                             std::ref(stats[static_cast<size_t>(t)]));
    }
    bool roomsUp = WaitFor([&] { return shared.creatorsReady.load() == rooms; }, 20);
    shared.phase = Phase::Join;
    result.complete = roomsUp && WaitFor([&] { return shared.ready.load() == result.clients; }, 20);
    shared.phase = Phase::Send;
    std::this_thread::sleep_for(std::chrono::seconds(1));  // warm-up
    int64_t start = NowUs();
    shared.windowStartUs = start;
    shared.windowEndUs = start + int64_t{seconds} * 1'000'000;
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // deliveries of the window's last sends
    shared.phase = Phase::Stop;
    for (std::thread& w : workers) {
        w.join();
    }
    result.server = StopServer(child);
    result.serverWallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - serverStart).count();

    std::vector<int32_t> latencies;
    uint64_t delivered = 0;
    for (ThreadStats& s : stats) {
        delivered += s.delivered;
        latencies.insert(latencies.end(), s.latenciesUs.begin(), s.latenciesUs.end());
    }
    result.sentPerSecond = result.clients * 1e6 / kSendIntervalUs;
    result.deliveredPerSecond = static_cast<double>(delivered) / seconds;
    if (!latencies.empty()) {
        auto at = [&](double q) {
            size_t k = std::min(latencies.size() - 1,
                                static_cast<size_t>(q * static_cast<double>(latencies.size())));
            std::nth_element(latencies.begin(), latencies.begin() + static_cast<std::ptrdiff_t>(k),
                             latencies.end());
            return latencies[k] / 1000.0;
        };
        result.p50Ms = at(0.50);
        result.p99Ms = at(0.99);
    }
    return result;
}

// ---- the report

void PrintTable(const char* title, const std::vector<RunResult>& results) {
    std::printf("\n%s\n", title);
    std::printf("%6s %8s %9s %13s %13s %8s %8s %10s %7s %9s\n", "rooms", "clients", "sent/s", "expected/s",
                "delivered/s", "p50 ms", "p99 ms", "server CPU", "CPU %", "RSS MB");
    for (const RunResult& r : results) {
        double expected = r.sentPerSecond * kPlayersPerRoom;
        std::printf("%6d %8d %9.0f %13.0f %13.0f %8.2f %8.2f %9.2fs %6.1f%% %9.1f%s\n", r.rooms, r.clients,
                    r.sentPerSecond, expected, r.deliveredPerSecond, r.p50Ms, r.p99Ms, r.server.cpuSeconds,
                    100.0 * r.server.cpuSeconds / r.serverWallSeconds, r.server.maxRssMb,
                    r.complete ? "" : "  (not every client got ready)");
    }
}

}  // namespace

}  // namespace mp::bench

int main(int argc, char** argv) {
    using namespace mp::bench;
    CLI::App app{"Relay load run against a bare ENet fan-out baseline"};
    std::vector<int> rooms{1, 10, 50};
    int seconds = 5;
    int threads = 6;
    app.add_option("--rooms", rooms, "room counts to run")->capture_default_str();
    app.add_option("--seconds", seconds, "measured seconds per run")
        ->check(CLI::Range(1, 10))
        ->capture_default_str();
    app.add_option("--threads", threads, "client threads")->check(CLI::Range(1, 64))->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    std::vector<RunResult> relay, baseline;
    for (int r : rooms) {
        relay.push_back(Run(ServerKind::Relay, r, seconds, threads));
        baseline.push_back(Run(ServerKind::Fanout, r, seconds, threads));
    }
    PrintTable("relay (RelayCore on EnetRelayServer)", relay);
    PrintTable("baseline (bare ENet fan-out)", baseline);
    std::printf("\n%6s %18s %18s\n", "rooms", "delivered ratio", "p99 ratio");
    for (size_t i = 0; i < relay.size(); ++i) {
        double rate = baseline[i].deliveredPerSecond > 0
                          ? relay[i].deliveredPerSecond / baseline[i].deliveredPerSecond
                          : 0;
        double p99 = baseline[i].p99Ms > 0 ? relay[i].p99Ms / baseline[i].p99Ms : 0;
        std::printf("%6d %18.3f %18.2f\n", relay[i].rooms, rate, p99);
    }
    return 0;
}
