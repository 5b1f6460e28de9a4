/*
 * Moves the time-outs of ENet peers to the longer values when the loop falls behind and back to
 * ENet's own when it has caught up.
 */
#include "multiplayer/server/PeerTimeoutRelief.h"

#include <enet/enet.h>

namespace mp::server {

void PeerTimeoutRelief::SetBehind(bool behind) {
    if (behind == _relaxed) {
        return;
    }
    // Set before the walk, because Apply reads it to choose the values.
    _relaxed = behind;
    for (size_t slot = 0; slot < _host.peerCount; ++slot) {
        ENetPeer& peer = _host.peers[slot];
        if (peer.state != ENET_PEER_STATE_DISCONNECTED) {
            Apply(peer);
        }
    }
}

void PeerTimeoutRelief::OnConnected(ENetPeer& peer) const {
    if (_relaxed) {
        Apply(peer);
    }
}

// Zeros give ENet's own values back.
void PeerTimeoutRelief::Apply(ENetPeer& peer) const {
    if (_relaxed) {
        enet_peer_timeout(&peer, 0, kRelaxedMinimumMs, kRelaxedMaximumMs);
    } else {
        enet_peer_timeout(&peer, 0, 0, 0);
    }
}

}  // namespace mp::server
