#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace mp::bench {

// The baseline: a bare ENet server that forwards every packet to every peer of the sender's group,
// the sender included. A peer's first packet names its group (a u32). No protocol, no rooms.
class FanoutServer {
public:
    ~FanoutServer();
    // peers: ENet peer slots (at most 4095); socketBufferBytes: the socket's receive and send buffers.
    bool Start(uint16_t port, size_t peers, int socketBufferBytes);
    uint16_t Port() const { return _port; }
    void Service(int timeoutMs);

private:
    ENetHost* _host = nullptr;
    uint16_t _port = 0;
    std::map<uint32_t, std::vector<ENetPeer*>> _groups;
};

}  // namespace mp::bench
