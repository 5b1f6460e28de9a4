#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "bench/multiplayer/BenchEvent.h"
#include "bench/multiplayer/LoadTally.h"
#include "multiplayer/client/IRelayListener.h"
#include "multiplayer/client/RelayClient.h"
#include "multiplayer/client/RetryBackoff.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace mp::client {
class EnetClientTransport;
}

namespace mp::bench {

struct ServerAddress {
    std::string host;
    uint16_t port = 0;
};

// One simulated player of a load process. Not thread-safe; times are steady-clock microseconds.
class LoadClient {
public:
    virtual ~LoadClient() = default;
    virtual void Start(int64_t nowUs) = 0;
    // In its room (or group): its sends reach the others.
    virtual bool InGroup() const = 0;
    virtual void Send(int64_t nowUs) = 0;
    // Pumps the network and retries, when due, what was refused or lost.
    virtual void Service(int64_t nowUs) = 0;
    // Hangs up and comes back a second later, as a player who quits and returns.
    virtual void Leave(int64_t nowUs) = 0;
    virtual int SocketHandle() const = 0;  // -1 while it has none
};

// A game client of the relay: logs in, joins its room by name or creates it when there is none. Like a
// player told the server is full, it tries again after growing pauses spread by chance (2 s at first,
// at most a minute); a lost link it tries again a second later. seed: its own chance.
class RelayLoadClient : public LoadClient, private client::IRelayListener {
public:
    RelayLoadClient(const ServerAddress& server, std::string userSecret, std::string roomName,
                    uint8_t roomSize, const BenchEvent& event, LoadTally& tally, uint32_t seed);
    ~RelayLoadClient() override;
    void Start(int64_t nowUs) override;
    bool InGroup() const override { return _client.InRoom(); }
    void Send(int64_t nowUs) override;
    void Service(int64_t nowUs) override;
    void Leave(int64_t nowUs) override;
    int SocketHandle() const override;

private:
    enum class Retry { None, Connect, Join };
    void OnConnectedToMaster() override;
    void OnJoinedRoom() override { _refusalPauses.Reset(); }
    void OnDisconnected(protocol::DisconnectCause cause) override;
    void OnConnectionLost() override;
    void OnJoinRoomFailed(protocol::RoomErrorCode code, const std::string& message) override;
    void OnCreateRoomFailed(protocol::RoomErrorCode code, const std::string& message) override;
    void OnEvent(uint8_t code, const protocol::Value& content, int32_t sender, bool fromCache) override;
    void Refused(protocol::RoomErrorCode code);

    client::EnetClientTransport* _transport;  // owned by _client
    client::RelayClient _client;
    std::string _userSecret;
    std::string _roomName;
    uint8_t _roomSize;
    const BenchEvent& _event;
    LoadTally& _tally;
    int64_t _nowUs = 0;
    Retry _retry = Retry::None;
    int64_t _retryAtUs = 0;
    std::minstd_rand _random;
    client::RetryBackoff _refusalPauses;
};

// A raw ENet peer of the bare fan-out server: its first packet names its group.
class FanoutLoadClient : public LoadClient {
public:
    FanoutLoadClient(const ServerAddress& server, uint32_t group, int groupSize, const BenchEvent& event,
                     LoadTally& tally);
    ~FanoutLoadClient() override;
    void Start(int64_t nowUs) override;
    bool InGroup() const override { return _inGroup; }
    void Send(int64_t nowUs) override;
    void Service(int64_t nowUs) override;
    void Leave(int64_t nowUs) override;
    int SocketHandle() const override;

private:
    void Close();

    ServerAddress _server;
    uint32_t _group;
    int _groupSize;
    const BenchEvent& _event;
    LoadTally& _tally;
    ENetHost* _host = nullptr;
    ENetPeer* _peer = nullptr;
    bool _inGroup = false;
    int64_t _reconnectAtUs = 0;  // 0: none due
};

}  // namespace mp::bench
