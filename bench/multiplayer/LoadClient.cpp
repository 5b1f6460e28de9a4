/*
 * Plays the simulated players of a load run, either through the relay's client or as a bare ENet
 * peer. The caller drives both kinds with its own clock: Start connects, Service pumps the network
 * and performs retries that are due, and Send stamps an event with the current time. Arriving
 * events are matched to their stamp and counted in a tally shared with the caller. Lost links and
 * refusals only note a time for the next attempt, which a later Service acts on, so nothing here
 * waits.
 */
#include "bench/multiplayer/LoadClient.h"

#include <enet/enet.h>

#include <chrono>
#include <utility>

#include "multiplayer/client/EnetClientTransport.h"

namespace mp::bench {

using namespace mp::protocol;

namespace {

constexpr client::BackoffSettings kRefusalPauses{
    .firstDelayMs = 2000, .longestDelayMs = 60000, .jitter = 0.5};
constexpr int64_t kReconnectUs = 1'000'000;

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// The transport is created into the raw pointer first and then owned by _client, which depends on
// _transport being declared before _client. The raw pointer is kept only to reach the socket
// handle.
RelayLoadClient::RelayLoadClient(const ServerAddress& server, std::string userSecret, std::string roomName,
                                 uint8_t roomSize, const BenchEvent& event, LoadTally& tally, uint32_t seed)
    : _transport(new client::EnetClientTransport(server.host, server.port)),
      _client(std::unique_ptr<client::IClientTransport>(_transport), SteadyMs),
      _userSecret(std::move(userSecret)),
      _roomName(std::move(roomName)),
      _roomSize(roomSize),
      _event(event),
      _tally(tally),
      _random(seed),
      _refusalPauses(kRefusalPauses,
                     [this] { return std::uniform_real_distribution<double>(0.0, 1.0)(_random); }) {
    _client.AddListener(this);
}

RelayLoadClient::~RelayLoadClient() {
    _client.RemoveListener(this);
}

void RelayLoadClient::Start(int64_t nowUs) {
    // Listener callbacks get no time of their own, so they use the one stored here and in Service.
    _nowUs = nowUs;
    if (!_client.Connect(_userSecret)) {
        _retry = Retry::Connect;
        _retryAtUs = nowUs + kReconnectUs;
    }
}

void RelayLoadClient::Send(int64_t nowUs) {
    // The event goes to the whole room, the sender included, so the tally is given the full room
    // size: 16 deliveries for one send in a room of 16. A send the client refuses is not counted.
    if (_client.RaiseEvent(BenchEvent::kCode, _event.RelayContent(nowUs),
                           {ReceiverGroup::All, {}, EventCaching::None})) {
        _tally.CountSend(nowUs, _roomSize);
    }
    Service(nowUs);
}

void RelayLoadClient::Service(int64_t nowUs) {
    _nowUs = nowUs;
    if (_retry != Retry::None && nowUs >= _retryAtUs) {
        // Cleared before the attempt, because Start may schedule a new retry that must not be
        // wiped afterwards.
        const Retry retry = std::exchange(_retry, Retry::None);
        if (retry == Retry::Connect) {
            // A due join is dropped when the client is no longer logged in or already in a room;
            // after a new login OnConnectedToMaster joins anyway.
            Start(nowUs);
        } else if (_client.IsConnectedAndReady() && !_client.InRoom()) {
            _client.JoinRoom(_roomName);
        }
    }
    _client.Service();
}

void RelayLoadClient::Leave(int64_t nowUs) {
    _client.Disconnect();
    _client.Service();
    _retry = Retry::Connect;
    _retryAtUs = nowUs + kReconnectUs;
}

int RelayLoadClient::SocketHandle() const {
    return _transport->SocketHandle();
}

void RelayLoadClient::OnConnectedToMaster() {
    _client.JoinRoom(_roomName);
}

void RelayLoadClient::OnDisconnected(DisconnectCause cause) {
    // Leave has hung up on purpose and sets the return time itself, so this is neither a drop nor
    // a reason for another retry.
    if (cause == DisconnectCause::DisconnectByClient) {
        return;
    }
    ++_tally.drops[std::string(DisconnectCauseName(cause))];
    _retry = Retry::Connect;
    _retryAtUs = _nowUs + kReconnectUs;
}

void RelayLoadClient::OnConnectionLost() {
    ++_tally.drops["link lost (rejoining)"];
}

// Players of one room may all find it missing at once. One creates it; the others are told that
// the name is taken and go back to joining, in OnCreateRoomFailed.
void RelayLoadClient::OnJoinRoomFailed(RoomErrorCode code, const std::string&) {
    if (code == RoomErrorCode::NotFound) {
        RoomOptions options;
        options.maxPlayers = _roomSize;
        _client.CreateRoom(_roomName, options);
    } else {
        Refused(code);
    }
}

void RelayLoadClient::OnCreateRoomFailed(RoomErrorCode code, const std::string&) {
    if (code == RoomErrorCode::NameTaken) {
        _client.JoinRoom(_roomName);
    } else {
        Refused(code);
    }
}

void RelayLoadClient::Refused(RoomErrorCode code) {
    ++_tally.refusals[std::string(RoomErrorCodeName(code))];
    _retry = Retry::Join;
    // Milliseconds to microseconds: a pause of 2000 ms becomes 2,000,000. The pauses start over
    // once a room is joined.
    _retryAtUs = _nowUs + _refusalPauses.NextDelayMs() * 1000;
}

void RelayLoadClient::OnEvent(uint8_t code, const Value& content, int32_t, bool) {
    if (code != BenchEvent::kCode) {
        return;
    }
    if (const auto sent = BenchEvent::RelaySentUs(content)) {
        // Uses the time at which this Service call began, so all events handled in one call share
        // the same arrival time.
        _tally.CountDelivery(*sent, _nowUs);
    }
}

FanoutLoadClient::FanoutLoadClient(const ServerAddress& server, uint32_t group, int groupSize,
                                   const BenchEvent& event, LoadTally& tally)
    : _server(server), _group(group), _groupSize(groupSize), _event(event), _tally(tally) {}

FanoutLoadClient::~FanoutLoadClient() {
    Close();
}

// Destroying the host also frees its peer, so both pointers are cleared together. That makes a
// second call harmless, as when the destructor follows Leave.
void FanoutLoadClient::Close() {
    if (_host != nullptr) {
        enet_host_destroy(_host);
    }
    _host = nullptr;
    _peer = nullptr;
    _inGroup = false;
}

void FanoutLoadClient::Start(int64_t) {
    ENetAddress address{};
    enet_address_set_host(&address, _server.host.c_str());
    address.port = _server.port;
    _host = enet_host_create(nullptr, 1, 3, 0, 0);
    _peer = _host != nullptr ? enet_host_connect(_host, &address, 3, 0) : nullptr;
}

// Call only while InGroup() holds: the host and peer are used without a null check.
void FanoutLoadClient::Send(int64_t nowUs) {
    const std::vector<uint8_t> bytes = _event.FanoutPacket(nowUs);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(_peer, 0, packet) == 0) {
        _tally.CountSend(nowUs, _groupSize);
    } else {
        // ENet takes over the packet only when the send succeeds, so a refused one is freed here.
        enet_packet_destroy(packet);
    }
    // Sends the packet now instead of at the next Service, so that waiting here does not add to
    // the measured latency.
    enet_host_flush(_host);
}

void FanoutLoadClient::Service(int64_t nowUs) {
    if (_host == nullptr) {
        if (_reconnectAtUs != 0 && nowUs >= _reconnectAtUs) {
            _reconnectAtUs = 0;
            Start(nowUs);
        }
        return;
    }
    ENetEvent event;
    // A disconnect inside the loop closes the host, so it has to be tested again before each call.
    while (_host != nullptr && enet_host_service(_host, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            // The group goes out as four raw bytes in this machine's byte order. Being reliable
            // and on channel 0, it arrives before any event sent there later, so the client may
            // count itself in the group without an answer.
            enet_peer_send(_peer, 0, enet_packet_create(&_group, sizeof _group, ENET_PACKET_FLAG_RELIABLE));
            _inGroup = true;
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            if (const auto sent = BenchEvent::FanoutSentUs(event.packet->data, event.packet->dataLength)) {
                _tally.CountDelivery(*sent, nowUs);
            }
            enet_packet_destroy(event.packet);
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            ++_tally.drops["link lost"];
            Close();
            _reconnectAtUs = nowUs + kReconnectUs;
        }
    }
    if (_host != nullptr) {
        enet_host_flush(_host);
    }
}

void FanoutLoadClient::Leave(int64_t nowUs) {
    if (_peer != nullptr) {
        // Notifies the server at once and raises no disconnect event here, so a deliberate leave
        // is not counted as a drop. The host can be closed straight after.
        enet_peer_disconnect_now(_peer, 0);
    }
    Close();
    _reconnectAtUs = nowUs + kReconnectUs;
}

int FanoutLoadClient::SocketHandle() const {
    return _host != nullptr ? static_cast<int>(_host->socket) : -1;
}

}  // namespace mp::bench
