#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "multiplayer/protocol/LogSink.h"

namespace mp::server {
class EnetRelayServer;
}

namespace client {

// A relay served from a thread of this process on a free loopback port, so one person can play
// without starting the relay service.
class EmbeddedRelay {
public:
    explicit EmbeddedRelay(mp::LogSink log);
    EmbeddedRelay(const EmbeddedRelay&) = delete;
    EmbeddedRelay& operator=(const EmbeddedRelay&) = delete;
    ~EmbeddedRelay();

    bool Start();  // false, with a log line, when no port could be bound
    std::string Host() const { return "127.0.0.1"; }
    std::uint16_t Port() const;

private:
    std::unique_ptr<mp::server::EnetRelayServer> _server;
};

}  // namespace client
