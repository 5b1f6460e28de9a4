#include "bench/multiplayer/LoadClient.h"

#include <enet/enet.h>

#include <cstring>

#include "multiplayer/client/EnetClientTransport.h"

namespace mp::bench {

using namespace mp::protocol;

namespace {
constexpr uint8_t kBenchEventCode = 1;
std::string RoomName(int room) {
    return "bench-" + std::to_string(room);
}
}  // namespace

RelayLoadClient::RelayLoadClient(uint16_t port, std::string userId, int room, bool creator,
                                 DeliveryFn onDelivery, std::function<int64_t()> clockMs)
    : _client(std::make_unique<client::EnetClientTransport>("127.0.0.1", port), std::move(clockMs)),
      _userId(std::move(userId)),
      _room(room),
      _creator(creator),
      _onDelivery(std::move(onDelivery)) {
    _client.AddListener(this);
}

void RelayLoadClient::Start() {
    _client.Connect(_userId);
}

void RelayLoadClient::OnConnectedToMaster() {
    if (_creator) {
        RoomOptions options;
        options.maxPlayers = 16;
        _client.CreateRoom(RoomName(_room), options);
    }
}

void RelayLoadClient::JoinRoom() {
    if (!_creator && !_joinSent && _client.IsConnectedAndReady() && !_client.InRoom()) {
        _joinSent = _client.JoinRoom(RoomName(_room));
    }
}

void RelayLoadClient::Send(int64_t nowUs) {
    _client.RaiseEvent(kBenchEventCode, Value(ValueArray{Value(nowUs), Value(_room)}),
                       {ReceiverGroup::All, {}, EventCaching::None});
}

void RelayLoadClient::Service() {
    _client.Service();
}

void RelayLoadClient::OnEvent(uint8_t code, const Value& content, int32_t, bool) {
    const Value* sent = content.At(0);
    if (code == kBenchEventCode && sent != nullptr && sent->IsLong()) {
        _onDelivery(sent->AsLong());
    }
}

FanoutLoadClient::FanoutLoadClient(uint16_t port, int room, DeliveryFn onDelivery)
    : _port(port), _room(static_cast<uint32_t>(room)), _onDelivery(std::move(onDelivery)) {}

FanoutLoadClient::~FanoutLoadClient() {
    if (_host != nullptr) {
        enet_host_destroy(_host);
    }
}

void FanoutLoadClient::Start() {
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = _port;
    _host = enet_host_create(nullptr, 1, 3, 0, 0);
    _peer = enet_host_connect(_host, &address, 3, 0);
}

void FanoutLoadClient::Send(int64_t nowUs) {
    ENetPacket* packet = enet_packet_create(&nowUs, sizeof nowUs, ENET_PACKET_FLAG_RELIABLE);
    enet_peer_send(_peer, 0, packet);
}

void FanoutLoadClient::Service() {
    ENetEvent event;
    while (enet_host_service(_host, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            enet_peer_send(_peer, 0, enet_packet_create(&_room, sizeof _room, ENET_PACKET_FLAG_RELIABLE));
            _ready = true;
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            if (event.packet->dataLength == sizeof(int64_t)) {
                int64_t sent = 0;
                std::memcpy(&sent, event.packet->data, sizeof sent);
                _onDelivery(sent);
            }
            enet_packet_destroy(event.packet);
        }
    }
    enet_host_flush(_host);
}

}  // namespace mp::bench
