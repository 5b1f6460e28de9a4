#pragma once

#include <cstdint>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace mp::server {

// While the relay's own loop is behind, the acknowledgements of its peers wait unread in its socket (or
// are lost when it overflows), and ENet would drop a peer that did answer for leaving reliable messages
// unacknowledged (after 5 to 30 s). So while behind every peer gets a longer time-out, and once the loop
// has caught up ENet's own comes back. A peer that truly went away is still dropped, later.
class PeerTimeoutRelief {
public:
    static constexpr uint32_t kRelaxedMinimumMs = 30000;  // ENet's own maximum
    static constexpr uint32_t kRelaxedMaximumMs = 90000;

    explicit PeerTimeoutRelief(ENetHost& host) : _host(host) {}

    // Relaxes or restores the time-out of every connected peer.
    void SetBehind(bool behind);
    // A peer that connects while the loop is behind is relaxed as well.
    void OnConnected(ENetPeer& peer) const;
    bool Relaxed() const { return _relaxed; }

private:
    void Apply(ENetPeer& peer) const;

    ENetHost& _host;
    bool _relaxed = false;
};

}  // namespace mp::server
