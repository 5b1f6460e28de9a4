#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct _ENetHost ENetHost;

namespace mp::server {

// Frees the host's slots held by transport handshakes that do not finish in time, so half-open
// connections cannot hold the relay's places for ENet's own long time-out. Call Sweep a few times a
// second; it visits every slot of the host.
class HandshakeReaper {
public:
    HandshakeReaper(ENetHost& host, int64_t timeoutMs);

    // Returns how many handshakes it dropped.
    size_t Sweep(int64_t nowMs);

private:
    ENetHost& _host;
    int64_t _timeoutMs;
    std::vector<int64_t> _handshakeSeenMs;  // by slot: when the slot was first seen handshaking; -1: not
};

}  // namespace mp::server
