#include "EmbeddedRelay.h"

#include "multiplayer/server/EnetRelayServer.h"

namespace client {

EmbeddedRelay::EmbeddedRelay(mp::LogSink log)
    : _server(std::make_unique<mp::server::EnetRelayServer>(mp::server::RelayLimits{}, "", std::move(log))) {}

EmbeddedRelay::~EmbeddedRelay() = default;  // the server tells its peers and joins its thread

bool EmbeddedRelay::Start() {
    return _server->Start(Host(), 0) && _server->RunOnThread();
}

std::uint16_t EmbeddedRelay::Port() const {
    return _server->Port();
}

}  // namespace client
