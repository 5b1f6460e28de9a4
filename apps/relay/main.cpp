// The relay service: the room relay core on ENet, until SIGINT or SIGTERM.

#include <CLI/CLI.hpp>

#include <csignal>
#include <string>

#include "apps/common/ProcessLog.h"
#include "apps/version/BuildVersion.h"
#include "multiplayer/server/EnetRelayServer.h"

namespace {

// Set by the signal handler, read by the serve loop; the one global a signal leaves no way around.
volatile std::sig_atomic_t g_stopRequested = 0;

void RequestStop(int) {
    g_stopRequested = 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Room relay service"};
    app.set_version_flag("--version", std::string("relay ") + apps::BuildVersion);
    uint16_t port = 5055;
    std::string bind = "127.0.0.1";
    std::string appKey;
    std::string logLevel = "info";
    std::string logFormat = "text";
    mp::server::RelayLimits limits;
    app.set_config("--config", "",
                   "a TOML file of these options, keyed by their long names (port = 5055); "
                   "options on the command line win over it");
    app.allow_config_extras(CLI::config_extras_mode::error);  // a misspelt key must not pass unseen
    app.add_option("--port", port, "UDP port")->capture_default_str();
    app.add_option("--bind", bind, "address to bind")->capture_default_str();
    app.add_option("--app-key", appKey, "key every client must present; empty: none needed");
    app.add_option("--log-level", logLevel, "info, error or debug")
        ->check(CLI::IsMember({"info", "error", "debug"}))
        ->capture_default_str();
    app.add_option("--log-format", logFormat, "text for people, json (one object a line) for collectors")
        ->check(CLI::IsMember({"text", "json"}))
        ->capture_default_str();
    app.add_option("--max-peers", limits.maxPeers, "connected peers")->capture_default_str();
    app.add_option("--max-rooms", limits.maxRooms, "rooms")->capture_default_str();
    app.add_option("--max-message-size", limits.decode.maxMessageSize, "bytes of one message")
        ->check(CLI::Range(64, 1 << 20))
        ->capture_default_str();
    app.add_option("--max-messages-per-second", limits.maxMessagesPerSecond, "per peer")
        ->capture_default_str();
    app.add_option("--max-bytes-per-second", limits.maxBytesPerSecond, "per peer")->capture_default_str();
    app.add_option("--peer-timeout-ms", limits.peerTimeoutMs, "silence before a peer is dropped")
        ->check(CLI::Range(int64_t{1000}, int64_t{600000}))
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    mp::LogLevel threshold = logLevel == "debug"  ? mp::LogLevel::Debug
                             : logLevel == "info" ? mp::LogLevel::Info
                                                  : mp::LogLevel::Error;
    apps::ProcessLog log(*apps::ParseLogFormat(logFormat), threshold);
    mp::server::EnetRelayServer server(limits, appKey, log.RelaySink());
    if (!server.Start(bind, port)) {
        log.Error("relay", "could not listen on " + bind + ":" + std::to_string(port));
        return 1;
    }
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    log.Info("relay", "listening on " + server.BindAddress() + ":" + std::to_string(server.Port()));
    while (g_stopRequested == 0) {
        server.Service(10);
    }
    server.Stop();
    log.Info("relay", "stopped");
    return 0;
}
