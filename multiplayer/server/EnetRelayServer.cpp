#include "multiplayer/server/EnetRelayServer.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "multiplayer/enet/KeepAlive.h"
#include "multiplayer/enet/SocketBuffers.h"
#include "multiplayer/protocol/MessageCodec.h"
#include "multiplayer/server/PeerBacklog.h"
#include "multiplayer/server/ThreadName.h"

namespace mp::server {

namespace {

constexpr int64_t kTickIntervalMs = 100;       // time-outs need no finer grain
constexpr size_t kWaitingMessagesPerPeer = 4;  // what one peer's unread and unfinished packets may hold
constexpr int kMostServiceRounds = 8;          // ENet services in one pass of the loop

void* PeerIdAsData(PeerId id) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(id));
}
PeerId PeerIdOf(const ENetPeer* peer) {
    return static_cast<PeerId>(reinterpret_cast<uintptr_t>(peer->data));
}
std::string Seconds(int64_t ms) {
    return std::to_string((ms + 999) / 1000) + " s";
}

bool SocketReadable(const ENetHost& host) {
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    return enet_socket_wait(host.socket, &condition, 0) == 0 && (condition & ENET_SOCKET_WAIT_RECEIVE) != 0;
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
      _handshakeTimeoutMs(limits.handshakeTimeoutMs),
      _load(limits.load),
      _core(limits, std::move(appKey), *this, _log),
      _gate(limits.load),
      _meter(limits.load),
      _inbound(_peerSlots) {
    _core.SetKickListener([this](PeerId peer, protocol::DisconnectCause cause) { OnKicked(peer, cause); });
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
    // ENet counts handshakes too, and answers none past the bound: a storm from one address costs little.
    _host->duplicatePeers = std::max<size_t>(1, _load.maxConnectionsPerAddress);
    enet::SizeSocketBuffers(*_host, _load.socketBufferBytes, _log);
    _reaper.emplace(*_host, _handshakeTimeoutMs);
    _timeoutRelief.emplace(*_host);
    ENetAddress bound{};
    enet_socket_get_address(_host->socket, &bound);
    _bindAddress = bindAddress;
    _port = bound.port;
    return true;
}

// The loop waits for traffic itself, so that what ENet does inside its service (sending the queued
// fan-out, reading the socket) counts as work: the meter sees the whole cost of a pass, not its tail.
int64_t EnetRelayServer::Service(int timeoutMs) {
    if (_host == nullptr) {
        return 0;
    }
    using SteadyClock = std::chrono::steady_clock;
    // The pause comes before the pass starts, so it does not count as work. After a wait, the pass is
    // timed from the traffic that ended it.
    const auto sinceLastPass = SteadyClock::now() - _lastPassStart;
    if (timeoutMs > 0 && sinceLastPass < _leastPass) {
        std::this_thread::sleep_for(std::min<SteadyClock::duration>(_leastPass - sinceLastPass,
                                                                    std::chrono::milliseconds(timeoutMs)));
    }
    const auto passStart = SteadyClock::now();
    SteadyClock::duration waited{};
    ENetEvent event;
    int result = enet_host_service(_host, &event, 0);
    if (result == 0 && timeoutMs > 0) {
        const auto waitStart = SteadyClock::now();
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
        enet_socket_wait(_host->socket, &condition, static_cast<enet_uint32>(timeoutMs));
        waited = SteadyClock::now() - waitStart;
        result = enet_host_service(_host, &event, 0);
    }
    _lastPassStart = passStart + waited;  // the traffic came then
    // ENet reads at most 256 datagrams a service: while more wait, the pass serves again.
    for (int round = 1;; ++round) {
        while (result > 0) {
            Handle(event);
            result = enet_host_check_events(_host, &event);
        }
        if (result < 0 || round == kMostServiceRounds || !SocketReadable(*_host)) {
            break;
        }
        result = enet_host_service(_host, &event, 0);
    }
    if (result < 0) {
        Log(LogLevel::Error, "ENet service failed");
    }
    int64_t now = Now();
    if (now - _lastTickMs >= kTickIntervalMs) {
        _lastTickMs = now;
        _core.Tick(now);
        _reaper->Sweep(now);
        DropBackedUpPeers();
        _gate.Prune(now);
    }
    enet_host_flush(_host);
    const int64_t workMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - passStart - waited)
            .count();
    _pass.workMicros = workMicros;
    if (_meter.Record(std::exchange(_pass, {}), now)) {
        OnLoadWindow(now);
    }
    return workMicros;
}

void EnetRelayServer::OnLoadWindow(int64_t nowMs) {
    const LoadLevel level = _meter.Level();
    _inbound.StartWindow(_meter.FrameCapacity(), level == LoadLevel::Shedding);
    _core.SetLoopBehind(level >= LoadLevel::Behind, nowMs);
    _timeoutRelief->SetBehind(level >= LoadLevel::Behind);
    _core.SetBusy(level != LoadLevel::Normal, nowMs);
    _core.SetLoopLoad(_meter.Load(), nowMs);
    ReportShedding(nowMs);
}

void EnetRelayServer::Handle(ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            _inbound.Forget(static_cast<size_t>(event.peer - _host->peers));
            if (!AdmitConnection(*event.peer)) {
                break;
            }
            PeerId id = _nextPeer++;
            event.peer->data = PeerIdAsData(id);
            _peers.emplace(id, event.peer);
            _timeoutRelief->OnConnected(*event.peer);
            enet_peer_ping_interval(event.peer, enet::kEnetPingIntervalMs);
            _core.OnPeerConnected(id, Now(), AddressOf(*event.peer));
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            ++_pass.arrived;
            const std::span<const uint8_t> frame(event.packet->data, event.packet->dataLength);
            const bool request = !frame.empty() && !InboundShare::MayBeShed(frame[0]);
            if (request || _inbound.Admit(static_cast<size_t>(event.peer - _host->peers),
                                          static_cast<protocol::Channel>(event.channelID))) {
                ++_pass.admitted;
                _core.OnPeerFrame(PeerIdOf(event.peer), frame, Now());
            }
            enet_packet_destroy(event.packet);
            break;
        }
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

bool EnetRelayServer::AdmitConnection(ENetPeer& peer) {
    const AddressGate::Decision decision = _gate.Admit(peer.address.host, Now());
    switch (decision.verdict) {
        case AddressGate::Verdict::Admitted:
            return true;
        case AddressGate::Verdict::TooFast:
            ++_shed.connectionsTooFast;
            RefuseConnection(
                peer, protocol::DisconnectCause::ServerFull,
                "too many new connections from one address; try again in " + Seconds(decision.retryAfterMs));
            return false;
        case AddressGate::Verdict::Refused:
            ++_shed.connectionsRefusedAfterKick;
            RefuseConnection(peer, protocol::DisconnectCause::KickedForLimits,
                             "refused after being dropped for breaking a limit; try again in " +
                                 Seconds(decision.retryAfterMs));
            return false;
    }
    return false;
}

// The core never hears of a refused connection; it is told why and let go.
void EnetRelayServer::RefuseConnection(ENetPeer& peer, protocol::DisconnectCause cause,
                                       const std::string& why) {
    Log(LogLevel::Debug, "Refused a connection: " + why);
    const std::vector<uint8_t> frame = protocol::EncodeMessage(protocol::DisconnectNotice{cause, why});
    ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE);
    if (packet != nullptr &&
        enet_peer_send(&peer, static_cast<enet_uint8>(protocol::Channel::Reliable), packet) != 0) {
        enet_packet_destroy(packet);
    }
    peer.data = nullptr;
    enet_peer_disconnect_later(&peer, protocol::kClosedByRelay);
}

// A peer that cannot take what its room sends would hold ever more; it goes, and its place is kept for a
// rejoin. A notice could not pass the full queue: the hang-up itself says why.
void EnetRelayServer::DropBackedUpPeers() {
    std::vector<PeerId> dropped;
    for (const auto& [id, peer] : _peers) {
        const size_t backlog = ReliableBacklog(*peer);
        if (backlog > _load.maxQueuedPerPeer) {
            Log(LogLevel::Info, "Dropping peer " + std::to_string(id) + ": " + std::to_string(backlog) +
                                    " messages wait for it, over the bound of " +
                                    std::to_string(_load.maxQueuedPerPeer) + "; its link is too slow");
            peer->data = nullptr;
            enet_peer_disconnect(peer, protocol::kQueueOverflow);
            dropped.push_back(id);
            ++_shed.peersDroppedForQueue;
        }
    }
    for (PeerId id : dropped) {
        _peers.erase(id);
        _core.OnPeerDisconnected(id);
    }
}

// One line now and then while frames are dropped, and one when the loop has caught up; not one a frame.
void EnetRelayServer::ReportShedding(int64_t nowMs) {
    constexpr int64_t kReportEveryMs = 5000;
    const uint64_t drops = _inbound.DroppedStates() + _inbound.DroppedOthers();
    const bool due = _reportedDropsAtMs == 0 || nowMs - _reportedDropsAtMs >= kReportEveryMs ||
                     _meter.Level() < LoadLevel::Behind;
    if (drops == _reportedDrops || !due) {
        return;
    }
    Log(LogLevel::Info, "Past its budget the relay dropped " + std::to_string(drops - _reportedDrops) +
                            " frames of peers over their fair share (" + std::to_string(_inbound.Share()) +
                            " frames a peer in " + std::to_string(LoopLoadMeter::kWindowMs) + " ms now); " +
                            std::to_string(_inbound.DroppedStates()) + " object states and " +
                            std::to_string(_inbound.DroppedOthers()) + " other frames since the start");
    _reportedDrops = drops;
    _reportedDropsAtMs = nowMs;
}

ShedCounts EnetRelayServer::Shed() const {
    ShedCounts counts = _shed;
    counts.statesDropped = _inbound.DroppedStates();
    counts.othersDropped = _inbound.DroppedOthers();
    return counts;
}

void EnetRelayServer::OnKicked(PeerId peer, protocol::DisconnectCause cause) {
    auto it = _peers.find(peer);
    if (cause == protocol::DisconnectCause::KickedForLimits && it != _peers.end()) {
        _gate.OnKicked(it->second->address.host, Now());
    }
}

bool EnetRelayServer::RunOnThread() {
    if (_host == nullptr || _thread.joinable()) {
        return false;
    }
    _threadRunning = true;
    _thread = std::thread([this] {
        NameThisThread("relay");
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
        if (it != _peers.end() && enet_peer_send(it->second, static_cast<enet_uint8>(channel), packet) == 0) {
            ++_pass.delivered;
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
