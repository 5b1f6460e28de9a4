// The relay service: the room relay core on ENet, until SIGINT or SIGTERM.

#include <CLI/CLI.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "MetricsServer.h"
#include "RelayMetrics.h"
#include "apps/common/ProcessLog.h"
#include "apps/version/BuildVersion.h"
#include "multiplayer/protocol/AppKey.h"
#include "multiplayer/server/EnetRelayServer.h"

namespace {

// Set by the signal handler, read by the serve loop; the one global a signal leaves no way around.
volatile std::sig_atomic_t g_stopRequested = 0;

void RequestStop(int) {
    g_stopRequested = 1;
}

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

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
    double rejoinSeconds = static_cast<double>(limits.rejoinWindowMs) / 1000.0;
    app.add_option("--rejoin-seconds", rejoinSeconds,
                   "how long a player whose link dropped keeps their place in the room (0: not kept)")
        ->check(CLI::Range(0.0, 600.0))
        ->capture_default_str();
    app.add_option("--metrics-port", metricsPort,
                   "TCP port of the HTTP endpoint with /metrics and /healthz; 0: any free port; unset: none")
        ->check(CLI::Range(0, 65535));
    app.add_option("--metrics-bind", metricsBind, "address of the HTTP endpoint")->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    limits.rejoinWindowMs = static_cast<int64_t>(rejoinSeconds * 1000.0);
    const mp::protocol::AppKeyResult appKey = mp::protocol::LoadAppKey(appKeyFile);
    if (!appKey.error.empty()) {
        std::cerr << "relay: " << appKey.error << std::endl;
        return 2;
    }

    mp::LogLevel threshold = logLevel == "debug"  ? mp::LogLevel::Debug
                             : logLevel == "info" ? mp::LogLevel::Info
                                                  : mp::LogLevel::Error;
    apps::ProcessLog log(*apps::ParseLogFormat(logFormat), threshold);
    mp::server::EnetRelayServer server(limits, appKey.key, log.RelaySink());
    if (!server.Start(bind, port)) {
        log.Error("relay", "could not listen on " + bind + ":" + std::to_string(port));
        return 1;
    }
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    log.Info("relay", "listening on " + server.BindAddress() + ":" + std::to_string(server.Port()));
    relay::RelayMetrics metrics;
    std::optional<relay::MetricsServer> endpoint;
    if (metricsPort >= 0) {
        endpoint.emplace(metrics, SteadyMs);
        if (!endpoint->Start(metricsBind, static_cast<uint16_t>(metricsPort))) {
            log.Error("relay", "the metrics endpoint could not listen on " + metricsBind + ":" +
                                   std::to_string(metricsPort));
            server.Stop();
            return 1;
        }
        log.Info("relay",
                 "metrics on http://" + metricsBind + ":" + std::to_string(endpoint->Port()) + "/metrics");
    }
    while (g_stopRequested == 0) {
        const int64_t workMicros = server.Service(10);
        const auto& core = server.Core();
        metrics.Publish({core.PeerCount(), core.RoomCount(), core.PlayerCount(), core.Stats()}, workMicros,
                        SteadyMs());
    }
    endpoint.reset();
    server.Stop();
    log.Info("relay", "stopped");
    return 0;
}
