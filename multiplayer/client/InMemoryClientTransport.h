#pragma once

#include "multiplayer/client/IClientTransport.h"
#include "multiplayer/server/InMemoryHub.h"

namespace mp::client {

// A client transport over an in-process hub; the hub must outlive it. Each Connect opens a new
// link, so a client can reconnect after a drop.
class InMemoryClientTransport : public IClientTransport {
public:
    explicit InMemoryClientTransport(server::InMemoryHub& hub) : _hub(hub) {}
    ~InMemoryClientTransport() override;

    bool Connect() override;
    bool Send(protocol::Channel channel, std::span<const uint8_t> frame) override;
    void Disconnect() override;
    void Poll(std::vector<TransportEvent>& out) override;

    // The link of the current connection, for tests that break it with InMemoryHub::DropLink; 0 when none.
    server::PeerId Link() const { return _link; }

private:
    server::InMemoryHub& _hub;
    server::PeerId _link = 0;
    std::vector<server::InMemoryHub::LinkEvent> _events;  // reused by Poll
};

}  // namespace mp::client
