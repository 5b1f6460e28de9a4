// The relay service: the room relay core on ENet, until SIGINT or SIGTERM.

#include <CLI/CLI.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "DirectoryMetrics.h"
#include "DirectoryOptions.h"
#include "LoadOptions.h"
#include "MetricsServer.h"
#include "RelayMetrics.h"
#include "WorkerLoads.h"
#include "apps/common/ProcessLog.h"
#include "apps/version/BuildVersion.h"
#include "multiplayer/protocol/AppKey.h"
#include "multiplayer/server/EnetRelayServer.h"
#include "multiplayer/server/RelayWorkerPool.h"

namespace {

// Set by the signal handler, read by the serve loop; the one global a signal leaves no way around.
volatile std::sig_atomic_t g_stopRequested = 0;

// A handler may do very little safely; it sets the flag, and the serve loops look at it in their
// own time.
void RequestStop(int) {
    g_stopRequested = 1;
}

// Steady time does not jump when the wall clock is set. Publishing and the health check both use
// it, so their difference is a true age.
int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Where the operator reads the relay's state; empty when not asked for.
struct MetricsEndpoint {
    std::string bind;
    // Negative means no endpoint, 0 any free port.
    int port = -1;
};

// The values are given by position, so their order must follow the fields of RelaySample: peers,
// rooms, players, stats, level, loop load, shed counts. Call it from the thread that services the
// server, between passes.
relay::RelaySample SampleOf(const mp::server::EnetRelayServer& server) {
    const mp::server::RelayCore& core = server.Core();
    return {core.PeerCount(),      core.RoomCount(),     core.PlayerCount(), core.Stats(),
            server.Load().Level(), server.Load().Load(), server.Shed()};
}

// Fills endpoint and starts it. Not being asked for one counts as success and leaves endpoint
// empty; false means the bind failed, which is already logged, so the caller only has to shut
// down.
bool StartEndpoint(std::optional<relay::MetricsServer>& endpoint, const relay::RelayMetrics& metrics,
                   const MetricsEndpoint& where, apps::ProcessLog& log,
                   relay::MetricsServer::Render more = {}) {
    if (where.port < 0) {
        return true;
    }
    endpoint.emplace(metrics, SteadyMs, std::move(more));
    if (!endpoint->Start(where.bind, static_cast<uint16_t>(where.port))) {
        log.Error("relay", "the metrics endpoint could not listen on " + where.bind + ":" +
                               std::to_string(where.port));
        return false;
    }
    // The port comes from the endpoint, not from the option, so that with port 0 the log shows the
    // one really bound.
    log.Info("relay",
             "metrics on http://" + where.bind + ":" + std::to_string(endpoint->Port()) + "/metrics");
    return true;
}

// The shared directory's part of /metrics; nothing without one.
relay::MetricsServer::Render NodesOf(const relay::DirectoryMetrics* nodes) {
    // The returned function keeps the bare pointer, so the directory metrics must live longer than
    // the endpoint that calls it.
    return [nodes]() -> std::string { return nodes != nullptr ? nodes->Prometheus() : ""; };
}

// A node's relay on one thread takes part in the shared directory as one host: its logins and rooms.
void JoinSharedDirectory(mp::server::EnetRelayServer& server, mp::server::IRoomDirectory& directory,
                         const relay::DirectoryOptions& options) {
    mp::server::DirectoryMembership membership;
    membership.directory = &directory;
    // The port is known only once the server is bound, so Start has to come first. With a public
    // address that names no port and a server on 5055, the host is registered with :5055.
    membership.host = mp::server::DirectoryHost{
        options.nodeName, options.PublicHost() + ":" + std::to_string(options.PublicPort(server.Port())), 0,
        true};
    membership.hostTtlMs = options.ttlMs;
    // Three heartbeats fit in one lifetime: 5000 ms gives one every 1666 ms, so an entry survives
    // one that is missed.
    membership.heartbeatIntervalMs = options.ttlMs / 3;
    server.JoinDirectory(std::move(membership));
}

// One relay on one thread: it takes the logins and hosts the rooms.
int ServeAlone(const mp::server::RelayLimits& limits, const std::string& appKey, const std::string& bind,
               uint16_t port, const MetricsEndpoint& where, mp::server::IRoomDirectory& directory,
               const relay::DirectoryOptions& directoryOptions, const relay::DirectoryMetrics* nodes,
               apps::ProcessLog& log) {
    mp::server::EnetRelayServer server(limits, appKey, log.RelaySink());
    if (!server.Start(bind, port)) {
        log.Error("relay", "could not listen on " + bind + ":" + std::to_string(port));
        return 1;
    }
    // This follows the successful Start, because the address to register includes the bound port.
    if (directoryOptions.IsShared()) {
        JoinSharedDirectory(server, directory, directoryOptions);
    }
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    log.Info("relay", "listening on " + server.BindAddress() + ":" + std::to_string(server.Port()));
    // Declared before the endpoint, which refers to it: on every return the endpoint is destroyed
    // first.
    relay::RelayMetrics metrics;
    std::optional<relay::MetricsServer> endpoint;
    if (!StartEndpoint(endpoint, metrics, where, log, NodesOf(nodes))) {
        server.Stop();
        return 1;
    }
    // The flag is read between passes, so a signal lets the current pass finish. The publish after
    // each pass is also what keeps /healthz at ok.
    while (g_stopRequested == 0) {
        const int64_t workMicros = server.Service(10);
        metrics.Publish(SampleOf(server), workMicros, SteadyMs());
    }
    // The HTTP thread is joined before the relay stops, so no request is answered during the
    // shutdown.
    endpoint.reset();
    server.Stop();
    log.Info("relay", "stopped");
    return 0;
}

// A front on the port that takes every login, and workers on the next ports that host the rooms, each
// on a thread of its own.
int ServeWithWorkers(const mp::server::RelayLimits& limits, const std::string& appKey,
                     const mp::server::RelayWorkerPool::Settings& settings, const MetricsEndpoint& where,
                     mp::server::IRoomDirectory& directory, const relay::DirectoryMetrics* nodes,
                     apps::ProcessLog& log) {
    // The relay with the id front logs under plain relay; another id, such as worker-1, logs under
    // relay/worker-1.
    mp::server::RelayWorkerPool pool(limits, appKey, directory, [&log](const std::string& id) {
        return log.RelaySink(id == "front" ? "relay" : "relay/" + id);
    });
    // Observe finds a relay's entry by index, so these ids have to be in the order in which the
    // pool numbers its relays.
    relay::WorkerLoads loads(mp::server::RelayWorkerPool::RelayIds(settings));
    relay::RelayMetrics metrics;
    // Handed to the pool to be called with a relay's server and the work of its pass. It runs on
    // the relays' threads, so it touches only objects that lock for themselves, and it holds them
    // by reference.
    auto observe = [&](size_t relay, const mp::server::EnetRelayServer& server, int64_t workMicros) {
        const int64_t now = SteadyMs();
        loads.Publish(relay, SampleOf(server), workMicros, now);
        // The process totals are published on the passes of relay 0, the front. The pass histogram
        // and /healthz therefore follow that one loop, while the counts include the last sample of
        // each relay.
        if (relay == 0) {
            metrics.Publish(loads.Total(), workMicros, now);
        }
    };
    if (!pool.Start(settings, observe)) {
        log.Error("relay", "could not listen on " + settings.bindAddress + " from port " +
                               std::to_string(settings.frontPort) + " for the front and " +
                               std::to_string(settings.workers) + " workers");
        return 1;
    }
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    // Starts at 1 because relay 0 is the front, whose port is logged below as the address of the
    // service.
    for (size_t i = 1; i < pool.RelayCount(); ++i) {
        log.Info("relay", pool.RelayId(i) + " on port " + std::to_string(pool.Port(i)));
    }
    log.Info("relay", "listening on " + settings.bindAddress + ":" + std::to_string(pool.Port(0)));
    std::optional<relay::MetricsServer> endpoint;
    // The per-relay families and the shared directory's part are appended to the process totals.
    // The nodes inside the lambda is the render function made from the pointer of the same name.
    if (!StartEndpoint(endpoint, metrics, where, log,
                       [&loads, nodes = NodesOf(nodes)] { return loads.Prometheus() + nodes(); })) {
        pool.Stop();
        return 1;
    }
    // The relays run on their own threads, so this one only waits; a stop is noticed within about
    // 20 ms.
    while (g_stopRequested == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    endpoint.reset();
    // Stop has to come while loads and metrics still exist: observe refers to them, and the pool,
    // declared earlier, would be destroyed after them.
    pool.Stop();
    log.Info("relay", "stopped");
    return 0;
}

}  // namespace

// Reads the options, then the app key, opens the directory, claims the node name and serves until
// told to stop. The exit code is 0 after a normal stop, 1 when a port cannot be bound and 2 when
// the settings or the directory are refused; a failed parse returns CLI11's own code.
int main(int argc, char** argv) {
    CLI::App app{"Room relay service"};
    app.set_version_flag("--version", std::string("relay ") + apps::BuildVersion);
    uint16_t port = 5055;
    std::string bind = "127.0.0.1";
    std::optional<std::filesystem::path> appKeyFile;
    std::string logLevel = "info";
    std::string logFormat = "text";
    mp::server::RelayLimits limits;
    std::string metricsBind = "127.0.0.1";
    int metricsPort = -1;
    const unsigned cores = std::thread::hardware_concurrency();
    // One core is left to the front: 8 cores give 7 workers. With one core, or when the count is
    // unknown and reported as 0, one thread does everything.
    size_t workers = cores > 1 ? cores - 1 : 0;
    std::string publicHost;
    app.set_config("--config", "",
                   "a TOML file of these options, keyed by their long names (port = 5055); "
                   "options on the command line win over it");
    app.allow_config_extras(CLI::config_extras_mode::error);  // a misspelt key must not pass unseen
    app.add_option("--port", port, "UDP port")->capture_default_str();
    app.add_option("--bind", bind, "address to bind")->capture_default_str();
    app.add_option("--app-key-file", appKeyFile,
                   std::string("file whose first line is the key every client must present; without it the "
                               "key comes from the environment variable ") +
                       mp::protocol::kAppKeyEnvironment + "; no key: none needed");
    app.add_option("--log-level", logLevel, "info, error or debug")
        ->check(CLI::IsMember({"info", "error", "debug"}))
        ->capture_default_str();
    app.add_option("--log-format", logFormat, "text for people, json (one object a line) for collectors")
        ->check(CLI::IsMember({"text", "json"}))
        ->capture_default_str();
    app.add_option("--max-peers", limits.maxPeers, "connected peers")->capture_default_str();
    app.add_option("--max-rooms", limits.maxRooms, "rooms")->capture_default_str();
    app.add_option("--max-rooms-per-address", limits.maxRoomsPerAddress,
                   "rooms made from one network address that may exist at once")
        ->capture_default_str();
    app.add_option("--max-objects-per-room", limits.maxObjectsPerRoom,
                   "objects of a room, shared equally by its players and the room itself")
        ->capture_default_str();
    app.add_option("--max-replay-bytes-per-room", limits.maxReplayBytesPerRoom,
                   "bytes of cached events, objects and buffered calls a room keeps for joiners, shared "
                   "equally by its players and the room itself")
        ->capture_default_str();
    // From 64 bytes to 1 MiB.
    app.add_option("--max-message-size", limits.decode.maxMessageSize, "bytes of one message")
        ->check(CLI::Range(64, 1 << 20))
        ->capture_default_str();
    app.add_option("--max-messages-per-second", limits.maxMessagesPerSecond, "per peer")
        ->capture_default_str();
    app.add_option("--max-bytes-per-second", limits.maxBytesPerSecond, "per peer")->capture_default_str();
    app.add_option("--chat-burst-lines", limits.chatBurstLines,
                   "chat lines a player may send within the burst window; 0 for no limit")
        ->capture_default_str();
    app.add_option("--chat-mute-ms", limits.chatMuteMs, "how long a flooding player's chat is refused")
        ->capture_default_str();
    app.add_option("--peer-timeout-ms", limits.peerTimeoutMs, "silence before a peer is dropped")
        ->check(CLI::Range(int64_t{1000}, int64_t{600000}))
        ->capture_default_str();
    // The option is in seconds but the limit in milliseconds, so a local variable carries it
    // through the parse and is converted back afterwards.
    double rejoinSeconds = static_cast<double>(limits.rejoinWindowMs) / 1000.0;
    app.add_option("--rejoin-seconds", rejoinSeconds,
                   "how long a player whose link dropped keeps their place in the room (0: not kept)")
        ->check(CLI::Range(0.0, 600.0))
        ->capture_default_str();
    relay::AddLoadOptions(app, limits);
    // The range leaves out -1, so that value can only mean the option was not given.
    app.add_option("--metrics-port", metricsPort,
                   "TCP port of the HTTP endpoint with /metrics and /healthz; 0: any free port; unset: none")
        ->check(CLI::Range(0, 65535));
    app.add_option("--metrics-bind", metricsBind, "address of the HTTP endpoint")->capture_default_str();
    app.add_option("--workers", workers,
                   "threads that host rooms, each on its own UDP port after --port, behind a front on --port "
                   "that takes the logins; 0: one thread does everything")
        ->check(CLI::Range(0, 64))
        ->capture_default_str();
    relay::DirectoryOptions directoryOptions;
    relay::AddDirectoryOptions(app, directoryOptions);
    app.add_option("--public-host", publicHost,
                   "host name or address where clients reach the workers; default: the --bind address, or, "
                   "when it binds every address, the one each client reached the relay at");
    CLI11_PARSE(app, argc, argv);
    // A fraction works, 2.5 becoming 2500; anything finer than a millisecond is cut off.
    limits.rejoinWindowMs = static_cast<int64_t>(rejoinSeconds * 1000.0);
    const mp::protocol::AppKeyResult appKey = mp::protocol::LoadAppKey(appKeyFile);
    // Goes to stderr directly because the log is not set up yet.
    if (!appKey.error.empty()) {
        std::cerr << "relay: " << appKey.error << std::endl;
        return 2;
    }

    // The last branch stands for error, the one other name the option's check lets through.
    mp::LogLevel threshold = logLevel == "debug"  ? mp::LogLevel::Debug
                             : logLevel == "info" ? mp::LogLevel::Info
                                                  : mp::LogLevel::Error;
    // The parsed format is used without a test and relies on the option's list of names; a name
    // added there must be known to ParseLogFormat too.
    apps::ProcessLog log(*apps::ParseLogFormat(logFormat), threshold);
    const MetricsEndpoint where{metricsBind, metricsPort};
    // The directory is owned here and lent to the servers by reference; they are gone by the time
    // main returns and frees it.
    relay::OpenedDirectory opened =
        relay::OpenRoomDirectory(directoryOptions, log.RelaySink("relay/directory"));
    if (!opened.error.empty()) {
        log.Error("relay", opened.error);
        return 2;
    }
    if (directoryOptions.IsShared()) {
        // Giving both is fine when they name the same host. After this check the workers use the
        // host of the public address.
        if (!publicHost.empty() && publicHost != directoryOptions.PublicHost()) {
            log.Error("relay", "--public-host and --public-address name different hosts: give one");
            return 2;
        }
        publicHost = directoryOptions.PublicHost();
        // The claim must come before a relay registers: it removes hosts left under this name at
        // this public host, which would then include the node's own.
        if (const std::string taken =
                relay::ClaimNodeName(*opened.directory, directoryOptions, log.RelaySink("relay/directory"));
            !taken.empty()) {
            log.Error("relay", taken);
            return 2;
        }
        log.Info("relay", "node " + directoryOptions.nodeName + " shares the room directory at " +
                              directoryOptions.address);
    }
    std::optional<relay::DirectoryMetrics> nodes;
    if (directoryOptions.IsShared()) {
        nodes.emplace(*opened.directory);
    }
    // Null without a shared directory, which the renderer turns into no text. The optional stays
    // in main's frame, so the pointer is good for as long as the servers run.
    const relay::DirectoryMetrics* nodesShown = nodes ? &*nodes : nullptr;
    if (workers == 0) {
        return ServeAlone(limits, appKey.key, bind, port, where, *opened.directory, directoryOptions,
                          nodesShown, log);
    }
    // The workers take the ports after the front's: 65531 with 4 workers ends at 65535 and passes,
    // with 5 it is refused. The sum is computed as size_t and cannot wrap at 16 bits. Port 0 is
    // exempt, as it names no fixed port to count from.
    if (port != 0 && port + workers > 65535) {
        log.Error("relay", "the workers' ports would pass 65535: choose a lower --port");
        return 2;
    }
    mp::server::RelayWorkerPool::Settings settings{bind, port, workers, publicHost, ""};
    // Only a shared directory sets the lifetime and heartbeat here; otherwise the defaults of
    // Settings stand.
    if (directoryOptions.IsShared()) {
        settings.nodeName = directoryOptions.nodeName;
        settings.hostTtlMs = directoryOptions.ttlMs;
        settings.heartbeatIntervalMs = directoryOptions.ttlMs / 3;
    }
    return ServeWithWorkers(limits, appKey.key, settings, where, *opened.directory, nodesShown, log);
}
