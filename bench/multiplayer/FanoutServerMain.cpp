// The bare ENet fan-out server of the load benchmark, as a program of its own so that its CPU time and
// memory are measured as the relay's are. Serves until SIGINT or SIGTERM.

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>

#include "bench/multiplayer/FanoutServer.h"

namespace {

// Set by the signal handler, read by the serve loop.
volatile std::sig_atomic_t g_stopRequested = 0;

void RequestStop(int) {
    g_stopRequested = 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Bare ENet fan-out server: the baseline of the relay load benchmark"};
    uint16_t port = 0;
    size_t peers = 4095;
    int socketBufferBytes = 4 << 20;
    app.add_option("--port", port, "UDP port on 127.0.0.1; 0: any free port")->capture_default_str();
    app.add_option("--peers", peers, "ENet peer slots")->check(CLI::Range(1, 4095))->capture_default_str();
    app.add_option("--socket-buffer-bytes", socketBufferBytes, "receive and send buffer of the socket")
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    mp::bench::FanoutServer server;
    if (!server.Start(port, peers, socketBufferBytes)) {
        std::fprintf(stderr, "could not listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    std::printf("listening on 127.0.0.1:%u\n", server.Port());
    std::fflush(stdout);
    while (g_stopRequested == 0) {
        server.Service(10);
    }
    return 0;
}
