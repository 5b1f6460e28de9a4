/*
 * Times each ENet peer slot from the first sweep that finds it in mid-handshake, and resets the
 * peer when a later sweep finds the limit exceeded.
 */
#include "multiplayer/server/HandshakeReaper.h"

#include <enet/enet.h>

namespace mp::server {

namespace {

bool IsHandshaking(const ENetPeer& peer) {
    return peer.state >= ENET_PEER_STATE_CONNECTING && peer.state <= ENET_PEER_STATE_CONNECTION_SUCCEEDED;
}

}  // namespace

HandshakeReaper::HandshakeReaper(ENetHost& host, int64_t timeoutMs)
    : _host(host), _timeoutMs(timeoutMs), _handshakeSeenMs(host.peerCount, -1) {}

size_t HandshakeReaper::Sweep(int64_t nowMs) {
    size_t dropped = 0;
    for (size_t slot = 0; slot < _host.peerCount; ++slot) {
        ENetPeer& peer = _host.peers[slot];
        int64_t& seen = _handshakeSeenMs[slot];
        if (!IsHandshaking(peer)) {
            seen = -1;
        } else if (seen < 0) {
            seen = nowMs;
        } else if (nowMs - seen > _timeoutMs) {
            // With a limit of 5000 and a first sighting at 1000, a sweep at 6000 keeps the peer
            // and one at 6001 resets it.
            enet_peer_reset(&peer);  // the far end, if real, learns it by its own time-out
            seen = -1;
            ++dropped;
        }
    }
    return dropped;
}

}  // namespace mp::server
