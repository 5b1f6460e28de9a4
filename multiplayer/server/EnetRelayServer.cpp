#include "multiplayer/server/EnetRelayServer.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>

namespace mp::server {

namespace {

constexpr int64_t kTickIntervalMs = 100;       // time-outs need no finer grain
constexpr size_t kWaitingMessagesPerPeer = 4;  // what one peer's unread and unfinished packets may hold

void* PeerIdAsData(PeerId id) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(id));
}
PeerId PeerIdOf(const ENetPeer* peer) {
    return static_cast<PeerId>(reinterpret_cast<uintptr_t>(peer->data));
}

// The host part only: every port of one machine is one address.
std::string AddressOf(const ENetPeer& peer) {
    char text[64] = {};
    if (enet_address_get_host_ip(&peer.address, text, sizeof text) != 0) {
        return {};
    }
    return text;
}

}  // namespace

EnetRelayServer::EnetRelayServer(RelayLimits limits, std::string appKey, LogSink log, Clock clock)
    : _log(std::move(log)),
      _clock(std::move(clock)),
      // A few slots over the limit, so a peer past it still hears "server full" from the core.
      _peerSlots(std::min<size_t>(limits.maxPeers + 16, ENET_PROTOCOL_MAXIMUM_PEER_ID)),
      _maxMessageSize(limits.decode.maxMessageSize),
      _core(limits, std::move(appKey), *this, _log) {
    if (!_clock) {
        auto start = std::chrono::steady_clock::now();
        _clock = [start] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                         start)
                .count();
        };
    }
}

EnetRelayServer::~EnetRelayServer() {
    Stop();
}

bool EnetRelayServer::Start(const std::string& bindAddress, uint16_t port) {
    if (_host != nullptr) {
        return false;
    }
    if (enet_initialize() != 0) {
        Log(LogLevel::Error, "ENet could not be initialised");
        return false;
    }
    ENetAddress address{};
    address.port = port;
    if (enet_address_set_host(&address, bindAddress.c_str()) != 0) {
        Log(LogLevel::Error, "Cannot resolve the bind address " + bindAddress);
        enet_deinitialize();
        return false;
    }
    _host = enet_host_create(&address, _peerSlots, protocol::kChannelCount, 0, 0);
    if (_host == nullptr) {
        Log(LogLevel::Error, "Cannot bind " + bindAddress + ":" + std::to_string(port));
        enet_deinitialize();
        return false;
    }
    // ENet would otherwise gather up to 32 MiB per packet and per peer before the core could refuse it.
    _host->maximumPacketSize = _maxMessageSize;
    _host->maximumWaitingData = _maxMessageSize * kWaitingMessagesPerPeer;
    ENetAddress bound{};
    enet_socket_get_address(_host->socket, &bound);
    _bindAddress = bindAddress;
    _port = bound.port;
    return true;
}

int64_t EnetRelayServer::Service(int timeoutMs) {
    if (_host == nullptr) {
        return 0;
    }
    ENetEvent event;
    int result = enet_host_service(_host, &event, static_cast<enet_uint32>(std::max(timeoutMs, 0)));
    const auto workStart = std::chrono::steady_clock::now();
    while (result > 0) {
        Handle(event);
        result = enet_host_check_events(_host, &event);
    }
    if (result < 0) {
        Log(LogLevel::Error, "ENet service failed");
    }
    int64_t now = Now();
    if (now - _lastTickMs >= kTickIntervalMs) {
        _lastTickMs = now;
        _core.Tick(now);
    }
    enet_host_flush(_host);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - workStart)
        .count();
}

void EnetRelayServer::Handle(ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            PeerId id = _nextPeer++;
            event.peer->data = PeerIdAsData(id);
            _peers.emplace(id, event.peer);
            _core.OnPeerConnected(id, Now(), AddressOf(*event.peer));
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE:
            _core.OnPeerFrame(PeerIdOf(event.peer), std::span(event.packet->data, event.packet->dataLength),
                              Now());
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT: {
            PeerId id = PeerIdOf(event.peer);
            _peers.erase(id);
            _core.OnPeerDisconnected(id, event.data == protocol::kClosedByClient);
            event.peer->data = nullptr;
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
    }
}

bool EnetRelayServer::RunOnThread() {
    if (_host == nullptr || _thread.joinable()) {
        return false;
    }
    _threadRunning = true;
    _thread = std::thread([this] {
        while (_threadRunning) {
            Service(2);
        }
    });
    return true;
}

void EnetRelayServer::Stop() {
    if (_thread.joinable()) {
        _threadRunning = false;
        _thread.join();
    }
    if (_host == nullptr) {
        return;
    }
    _core.Shutdown();
    // A short while for the notices to be acknowledged and the hang-ups to go out.
    ENetEvent event;
    for (int i = 0; i < 20 && _host->connectedPeers > 0; ++i) {
        while (enet_host_service(_host, &event, 10) > 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
            }
        }
    }
    enet_host_destroy(_host);
    _host = nullptr;
    _peers.clear();
    enet_deinitialize();
}

void EnetRelayServer::Send(std::span<const PeerId> peers, protocol::Channel channel,
                           std::span<const uint8_t> frame) {
    if (_host == nullptr) {
        return;
    }
    enet_uint32 flags = channel == protocol::Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    // One packet shared by every receiver; ENet counts the references.
    ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), flags);
    if (packet == nullptr) {
        return;
    }
    // The bound is for what peers send; the relay's own frames (a room's snapshot) may be larger.
    const size_t receiveBound = _host->maximumPacketSize;
    _host->maximumPacketSize = std::max(receiveBound, frame.size());
    for (PeerId id : peers) {
        auto it = _peers.find(id);
        if (it != _peers.end()) {
            enet_peer_send(it->second, static_cast<enet_uint8>(channel), packet);
        }
    }
    _host->maximumPacketSize = receiveBound;
    if (packet->referenceCount == 0) {
        enet_packet_destroy(packet);
    }
}

void EnetRelayServer::Disconnect(PeerId peer) {
    auto it = _peers.find(peer);
    if (it != _peers.end()) {
        enet_peer_disconnect_later(it->second, protocol::kClosedByRelay);
    }
}

int64_t EnetRelayServer::Now() const {
    return _clock();
}

void EnetRelayServer::Log(LogLevel level, const std::string& line) const {
    if (_log) {
        _log(level, line);
    }
}

}  // namespace mp::server
