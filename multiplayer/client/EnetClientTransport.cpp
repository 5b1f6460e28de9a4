/*
 * Carries frames between one client and a relay over an ENet host with a single peer. Connect
 * creates the host and starts the handshake, Poll services the socket and turns ENet's events into
 * TransportEvents, and Send works only once the handshake is done. Disconnect, Abandon and a
 * disconnect reported by ENet all end in Close, which clears host and peer together. Redirect
 * changes only the address that the next Connect uses.
 */
#include "multiplayer/client/EnetClientTransport.h"

#include <enet/enet.h>

#include <charconv>

#include "multiplayer/enet/KeepAlive.h"
#include "multiplayer/protocol/RelayFrameLimit.h"

namespace mp::client {

namespace {
constexpr size_t kWaitingFrames = 4;  // of the largest size, unread or unfinished at once
}  // namespace

// Members initialise in declaration order, so _homeHostName must stay declared before _hostName:
// it copies host before the move empties it. A failed enet_initialize shows up later, as Connect
// returning false.
EnetClientTransport::EnetClientTransport(std::string host, uint16_t port, LogSink log,
                                         size_t socketBufferBytes)
    : _homeHostName(host),
      _homePort(port),
      _hostName(std::move(host)),
      _port(port),
      _log(std::move(log)),
      _socketBufferBytes(socketBufferBytes),
      _enetReady(enet_initialize() == 0) {}

EnetClientTransport::~EnetClientTransport() {
    // The host has to be destroyed before ENet itself is shut down.
    Disconnect();
    if (_enetReady) {
        enet_deinitialize();
    }
}

bool EnetClientTransport::Connect() {
    // Hanging up any earlier link first means a repeated Connect never leaves a second host
    // behind.
    Disconnect();
    if (!_enetReady) {
        return false;
    }
    ENetAddress address{};
    address.port = _port;
    if (enet_address_set_host(&address, _hostName.c_str()) != 0) {
        return false;
    }
    // No bind address, since the client accepts no connections; one peer slot, and the two zeros
    // leave the bandwidth unlimited.
    _host = enet_host_create(nullptr, 1, protocol::kChannelCount, 0, 0);
    if (_host == nullptr) {
        return false;
    }
    // ENet would otherwise gather up to 32 MiB per packet before the client could refuse it.
    _host->maximumPacketSize = protocol::kMaxRelayFrameSize;
    _host->maximumWaitingData = protocol::kMaxRelayFrameSize * kWaitingFrames;
    enet::SizeSocketBuffers(*_host, _socketBufferBytes, _log);
    _log = {};  // every reconnection would repeat the same line
    _peer = enet_host_connect(_host, &address, protocol::kChannelCount, 0);
    if (_peer == nullptr) {
        Close();
        return false;
    }
    return true;
}

bool EnetClientTransport::Send(protocol::Channel channel, std::span<const uint8_t> frame) {
    // Frames offered during the handshake are refused, not queued for later.
    if (_peer == nullptr || _peer->state != ENET_PEER_STATE_CONNECTED) {
        return false;
    }
    // With no flags ENet sends unreliably but still in sequence: a packet overtaken by a newer one
    // is dropped, not delivered late.
    enet_uint32 flags = channel == protocol::Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), flags);
    if (packet == nullptr) {
        return false;
    }
    if (enet_peer_send(_peer, static_cast<enet_uint8>(channel), packet) != 0) {
        // ENet takes over the packet only when the send succeeds; after a failure it is still ours
        // to free.
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void EnetClientTransport::Disconnect() {
    if (_peer != nullptr) {
        // Queue the hang-up and push it out; the relay learns it at once rather than by time-out.
        enet_peer_disconnect(_peer, protocol::kClosedByClient);
        enet_host_flush(_host);
    }
    Close();
}

void EnetClientTransport::Abandon() {
    if (_peer != nullptr) {
        enet_peer_reset(_peer);
    }
    Close();
}

void EnetClientTransport::Close() {
    if (_host != nullptr) {
        // Destroying the host frees its peers as well, so _peer only needs clearing.
        enet_host_destroy(_host);
    }
    _host = nullptr;
    _peer = nullptr;
}

void EnetClientTransport::Poll(std::vector<TransportEvent>& out) {
    if (_host == nullptr) {
        return;
    }
    ENetEvent event;
    // The host is checked again on each pass because the disconnect case closes it inside the
    // loop.
    while (_host != nullptr && enet_host_service(_host, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                // ENet's throttle drops unreliable packets whenever the round trip jitters, a third of
                // a voice stream on a busy machine; voice and state are small and bounded, so both ends
                // keep the throttle open. The relay's peer takes these settings from this one.
                enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                             ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
                enet_peer_ping_interval(event.peer, enet::kEnetPingIntervalMs);
                out.push_back({TransportEvent::Kind::Connected, {}, {}, false});
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                auto channel = static_cast<protocol::Channel>(event.channelID);
                out.push_back({TransportEvent::Kind::Frame,
                               channel,
                               {event.packet->data, event.packet->data + event.packet->dataLength},
                               false});
                // A received packet belongs to the receiver; its bytes were copied into the event
                // above, so it can go.
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT:
                // Only the relay's own closing code counts as deliberate. A time-out or a
                // connection attempt that failed also arrives here, and is reported as lost.
                out.push_back(
                    {TransportEvent::Kind::Disconnected, {}, {}, event.data != protocol::kClosedByRelay});
                Close();
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
}

bool EnetClientTransport::Redirect(const std::string& address) {
    if (address.empty()) {
        _hostName = _homeHostName;
        _port = _homePort;
        return true;
    }
    // Searching from the end lets the host part contain colons itself.
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos) {
        return false;
    }
    uint16_t port = 0;
    const char* last = address.data() + address.size();
    auto [end, error] = std::from_chars(address.data() + colon + 1, last, port);
    // Refuses "relay:" (no digits), "relay:80x" (trailing text), "relay:70000" (beyond 16 bits)
    // and port 0. The members are assigned only after this, so a refused address leaves the
    // previous one in force.
    if (error != std::errc() || end != last || port == 0) {
        return false;
    }
    // For ":7001" the current host stays, which may come from an earlier Redirect and not be the
    // home host.
    if (colon > 0) {
        _hostName = address.substr(0, colon);
    }
    _port = port;
    return true;
}

void EnetClientTransport::Flush() {
    if (_host != nullptr) {
        enet_host_flush(_host);
    }
}

int EnetClientTransport::SocketHandle() const {
    // The socket belongs to the current host, so the handle must be fetched again after each
    // Connect.
    return _host != nullptr ? static_cast<int>(_host->socket) : -1;
}

}  // namespace mp::client
