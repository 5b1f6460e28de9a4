/*
 * Carries traffic between clients and a relay core through one shared, ordered queue toward the
 * relay and one inbox per link toward the client. ConnectLink, SendOnLink, CloseLink and DropLink
 * queue what Service later hands to the core, whose replies come back through Send and Disconnect
 * into the inboxes that PollLink empties. Link state gates both directions, and an id that
 * OpenLink did not return makes the map lookup throw.
 */
#include "multiplayer/server/InMemoryHub.h"

namespace mp::server {

PeerId InMemoryHub::OpenLink() {
    PeerId id = _nextLink++;
    _links.emplace(id, Link{});
    return id;
}

void InMemoryHub::ConnectLink(PeerId link) {
    Link& l = _links.at(link);
    if (l.state == LinkState::Idle) {
        l.state = LinkState::Connecting;
        _toRelay.push_back({ToRelay::Kind::Connect, link, {}});
    }
}

void InMemoryHub::SetLinkAddress(PeerId link, std::string address) {
    _links.at(link).address = std::move(address);
}

void InMemoryHub::SendOnLink(PeerId link, protocol::Channel, std::span<const uint8_t> frame) {
    if (_links.at(link).state == LinkState::Open) {
        _toRelay.push_back({ToRelay::Kind::Frame, link, {frame.begin(), frame.end()}});
    }
}

void InMemoryHub::CloseLink(PeerId link) {
    Link& l = _links.at(link);
    if (l.state == LinkState::Connecting || l.state == LinkState::Open) {
        _toRelay.push_back({ToRelay::Kind::Hangup, link, {}});
    }
    l.state = LinkState::Closed;
    l.inbox.clear();
}

void InMemoryHub::PollLink(PeerId link, std::vector<LinkEvent>& out) {
    Link& l = _links.at(link);
    for (LinkEvent& event : l.inbox) {
        out.push_back(std::move(event));
    }
    l.inbox.clear();
}

void InMemoryHub::DropLink(PeerId link) {
    Link& l = _links.at(link);
    if (l.state != LinkState::Connecting && l.state != LinkState::Open) {
        return;
    }
    // The purge comes before the push, or the Lost item would be erased along with the frames in
    // flight.
    std::erase_if(_toRelay, [link](const ToRelay& t) { return t.link == link; });
    _toRelay.push_back({ToRelay::Kind::Lost, link, {}});
    l.state = LinkState::Closed;
    l.inbox.clear();
    l.inbox.push_back({LinkEvent::Kind::Disconnected, protocol::Channel::Reliable, {}, true});
}

void InMemoryHub::Service(RelayCore& core, int64_t nowMs) {
    std::vector<ToRelay> batch;
    // The core may call Disconnect during the loop, which erases from _toRelay; walking a
    // swapped-out batch keeps the iteration valid. Items of that peer already in the batch still
    // reach the core.
    batch.swap(_toRelay);
    for (ToRelay& item : batch) {
        switch (item.kind) {
            case ToRelay::Kind::Connect: {
                Link& l = _links.at(item.link);
                // A client that closed the link after connecting leaves its Connect queued, but
                // the core must not greet a closed link.
                if (l.state != LinkState::Connecting) {
                    break;
                }
                // Open must be set before the core is called, or Send would discard a frame the
                // core answers with at once.
                l.state = LinkState::Open;
                l.inbox.push_back({LinkEvent::Kind::Connected, protocol::Channel::Reliable, {}, false});
                core.OnPeerConnected(item.link, nowMs, l.address);
                break;
            }
            case ToRelay::Kind::Frame:
                core.OnPeerFrame(item.link, item.frame, nowMs);
                break;
            case ToRelay::Kind::Hangup:
                core.OnPeerDisconnected(item.link, true);
                break;
            case ToRelay::Kind::Lost:
                core.OnPeerDisconnected(item.link, false);
                break;
        }
    }
    core.Tick(nowMs);
}

void InMemoryHub::Send(std::span<const PeerId> peers, protocol::Channel channel,
                       std::span<const uint8_t> frame) {
    for (PeerId peer : peers) {
        Link& l = _links.at(peer);
        if (l.state == LinkState::Open) {
            l.inbox.push_back({LinkEvent::Kind::Frame, channel, {frame.begin(), frame.end()}, false});
        }
    }
}

void InMemoryHub::Disconnect(PeerId peer) {
    Link& l = _links.at(peer);
    if (l.state == LinkState::Open) {
        // The inbox is kept, so the client still reads the frames sent earlier and then the
        // Disconnected event.
        l.state = LinkState::Closed;
        l.inbox.push_back({LinkEvent::Kind::Disconnected, protocol::Channel::Reliable, {}, false});
        std::erase_if(_toRelay, [peer](const ToRelay& t) { return t.link == peer; });
    }
}

}  // namespace mp::server
