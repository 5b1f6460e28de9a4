/*
 * Carries a client's frames over one link of a hub in the same process. Connect opens the link,
 * and Send and Poll work on it. While _link is 0 there is no link: Send fails and Poll adds
 * nothing.
 */
#include "multiplayer/client/InMemoryClientTransport.h"

namespace mp::client {

InMemoryClientTransport::~InMemoryClientTransport() {
    Disconnect();
}

bool InMemoryClientTransport::Connect() {
    Disconnect();
    _link = _hub.OpenLink();
    _hub.ConnectLink(_link);
    return true;
}

bool InMemoryClientTransport::Send(protocol::Channel channel, std::span<const uint8_t> frame) {
    if (_link == 0) {
        return false;
    }
    _hub.SendOnLink(_link, channel, frame);
    return true;
}

void InMemoryClientTransport::Disconnect() {
    if (_link != 0) {
        _hub.CloseLink(_link);
        _link = 0;
    }
}

void InMemoryClientTransport::Poll(std::vector<TransportEvent>& out) {
    if (_link == 0) {
        return;
    }
    _events.clear();
    _hub.PollLink(_link, _events);
    for (auto& e : _events) {
        using Kind = server::InMemoryHub::LinkEvent::Kind;
        TransportEvent::Kind kind = e.kind == Kind::Connected ? TransportEvent::Kind::Connected
                                    : e.kind == Kind::Frame   ? TransportEvent::Kind::Frame
                                                              : TransportEvent::Kind::Disconnected;
        out.push_back(TransportEvent{kind, e.channel, std::move(e.frame), e.lost});
        // The link has ended on the hub's side. Zeroing _link keeps a later Disconnect from
        // closing it again, and events behind this one are dropped.
        if (kind == TransportEvent::Kind::Disconnected) {
            _link = 0;
            break;
        }
    }
}

}  // namespace mp::client
