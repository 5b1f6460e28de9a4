#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace relay {

class RelayMetrics;

// The operator's HTTP endpoint on a port of its own, served from a thread of its own:
// GET /metrics (Prometheus text format) and GET /healthz ("ok" while the service loop runs, 503
// once it stalls).
class MetricsServer {
public:
    using SteadyMs = std::function<int64_t()>;
    using Render = std::function<std::string()>;  // more metrics in the text format, from any thread

    MetricsServer(const RelayMetrics& metrics, SteadyMs now, Render more = {});
    ~MetricsServer();  // stops serving and joins the thread
    MetricsServer(const MetricsServer&) = delete;
    MetricsServer& operator=(const MetricsServer&) = delete;

    // Binds address:port (port 0: any free port) and starts serving; false when it cannot bind.
    bool Start(const std::string& address, uint16_t port);
    uint16_t Port() const { return _port; }

private:
    const RelayMetrics& _metrics;
    SteadyMs _now;
    Render _more;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    uint16_t _port = 0;
};

}  // namespace relay
