// The relay service: the room relay core on ENet, until SIGINT or SIGTERM.

#include <CLI/CLI.hpp>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "apps/version/BuildVersion.h"
#include "multiplayer/protocol/AppKey.h"
#include "multiplayer/server/EnetRelayServer.h"

namespace {

// Set by the signal handler, read by the serve loop; the one global a signal leaves no way around.
volatile std::sig_atomic_t g_stopRequested = 0;

void RequestStop(int) {
    g_stopRequested = 1;
}

mp::LogSink MakeLogSink(mp::LogLevel threshold) {
    return [threshold](mp::LogLevel level, std::string_view line) {
        if (level < threshold) {
            return;
        }
        const char* tag = level == mp::LogLevel::Error  ? "error"
                          : level == mp::LogLevel::Info ? "info"
                                                        : "debug";
        (level == mp::LogLevel::Error ? std::cerr : std::cout) << "[" << tag << "] " << line << std::endl;
    };
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Room relay service"};
    app.set_version_flag("--version", std::string("relay ") + apps::BuildVersion);
    uint16_t port = 5055;
    std::string bind = "127.0.0.1";
    std::optional<std::filesystem::path> appKeyFile;
    std::string logLevel = "info";
    mp::server::RelayLimits limits;
    app.add_option("--port", port, "UDP port")->capture_default_str();
    app.add_option("--bind", bind, "address to bind")->capture_default_str();
    app.add_option("--app-key-file", appKeyFile,
                   std::string("file whose first line is the key every client must present; without it the "
                               "key comes from the environment variable ") +
                       mp::protocol::kAppKeyEnvironment + "; no key: none needed");
    app.add_option("--log-level", logLevel, "info, error or debug")
        ->check(CLI::IsMember({"info", "error", "debug"}))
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
    double rejoinSeconds = static_cast<double>(limits.rejoinWindowMs) / 1000.0;
    app.add_option("--rejoin-seconds", rejoinSeconds,
                   "how long a player whose link dropped keeps their place in the room (0: not kept)")
        ->check(CLI::Range(0.0, 600.0))
        ->capture_default_str();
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
    mp::server::EnetRelayServer server(limits, appKey.key, MakeLogSink(threshold));
    if (!server.Start(bind, port)) {
        std::cerr << "relay could not listen on " << bind << ":" << port << std::endl;
        return 1;
    }
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    std::cout << "relay listening on " << server.BindAddress() << ":" << server.Port() << std::endl;
    while (g_stopRequested == 0) {
        server.Service(10);
    }
    server.Stop();
    std::cout << "relay stopped" << std::endl;
    return 0;
}
