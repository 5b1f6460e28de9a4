/*
 * Answers the operator's HTTP requests: the constructor registers the handlers, Start binds on the
 * caller's thread and then listens on a new one. The handlers use this object and the metrics it
 * refers to, so the metrics must outlive it.
 */
#include "MetricsServer.h"

#include <httplib.h>

#include "RelayMetrics.h"
#include "multiplayer/server/ThreadName.h"

namespace relay {

MetricsServer::MetricsServer(const RelayMetrics& metrics, SteadyMs now, Render more)
    : _metrics(metrics),
      _now(std::move(now)),
      _more(std::move(more)),
      _server(std::make_unique<httplib::Server>()) {
    _server->Get("/metrics", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(_metrics.Prometheus() + (_more ? _more() : ""),
                             "text/plain; version=0.0.4; charset=utf-8");
    });
    _server->Get("/healthz", [this](const httplib::Request&, httplib::Response& response) {
        const bool serving = _metrics.IsServing(_now());
        response.status = serving ? 200 : 503;
        response.set_content(serving ? "ok\n" : "the service loop has stalled\n", "text/plain");
    });
}

MetricsServer::~MetricsServer() {
    // Without a successful Start there is no thread to join. The stop comes first because
    // listen_after_bind returns only then.
    if (_thread.joinable()) {
        _server->stop();
        _thread.join();
    }
}

bool MetricsServer::Start(const std::string& address, uint16_t port) {
    // Both ways of binding are brought to one result: the port in use, or a value not above zero
    // on failure.
    const int bound =
        port == 0 ? _server->bind_to_any_port(address) : (_server->bind_to_port(address, port) ? port : -1);
    if (bound <= 0) {
        return false;
    }
    _port = static_cast<uint16_t>(bound);
    _thread = std::thread([this] {
        mp::server::NameThisThread("relay-metrics");
        _server->listen_after_bind();
    });
    return true;
}

}  // namespace relay
