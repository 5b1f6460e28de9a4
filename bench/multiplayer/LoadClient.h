#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "multiplayer/client/RelayClient.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace mp::bench {

using DeliveryFn = std::function<void(int64_t sentUs)>;

// One simulated player of the load run: joins its group, sends stamped events, reports deliveries.
class LoadClient {
public:
    virtual ~LoadClient() = default;
    virtual void Start() = 0;
    // Only the creator of each room may go ahead of the others; see RelayLoadClient.
    virtual bool Ready() const = 0;
    virtual void Send(int64_t nowUs) = 0;
    virtual void Service() = 0;
};

// A bare RelayClient over ENet: the creator (index 0 of its room) creates the room, the others join
// it by name once it exists.
class RelayLoadClient : public LoadClient, private client::IRelayListener {
public:
    RelayLoadClient(uint16_t port, std::string userId, int room, bool creator, DeliveryFn onDelivery,
                    std::function<int64_t()> clockMs);
    void Start() override;
    bool Ready() const override { return _client.InRoom(); }
    void Send(int64_t nowUs) override;
    void Service() override;
    void JoinRoom();

private:
    void OnConnectedToMaster() override;
    void OnEvent(uint8_t code, const protocol::Value& content, int32_t sender, bool fromCache) override;

    client::RelayClient _client;
    std::string _userId;
    int _room;
    bool _creator;
    bool _joinSent = false;
    DeliveryFn _onDelivery;
};

// A raw ENet peer of the baseline fan-out server.
class FanoutLoadClient : public LoadClient {
public:
    FanoutLoadClient(uint16_t port, int room, DeliveryFn onDelivery);
    ~FanoutLoadClient() override;
    void Start() override;
    bool Ready() const override { return _ready; }
    void Send(int64_t nowUs) override;
    void Service() override;

private:
    uint16_t _port;
    uint32_t _room;
    DeliveryFn _onDelivery;
    ENetHost* _host = nullptr;
    ENetPeer* _peer = nullptr;
    bool _ready = false;
};

}  // namespace mp::bench
