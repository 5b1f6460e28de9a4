#pragma once

#include <cstddef>

typedef struct _ENetPeer ENetPeer;

namespace mp::server {

// Reliable messages (fragments counted one by one) the relay has queued for a peer on the reliable
// channel and the peer has not acknowledged yet. Constant time: it reads the channel's sequence number
// and the oldest unacknowledged command near the front of ENet's two queues.
size_t ReliableBacklog(const ENetPeer& peer);

}  // namespace mp::server
