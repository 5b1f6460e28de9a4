#pragma once

#include <cstddef>
#include <cstdint>

#include "multiplayer/protocol/DecodeLimits.h"
#include "multiplayer/server/LoadLimits.h"

namespace mp::server {

// Bounds that keep one peer from hurting the others. A peer past a per-peer limit is disconnected
// with DisconnectCause::KickedForLimits; its room goes on.
struct RelayLimits {
    protocol::DecodeLimits decode;            // frame size and value bounds
    uint32_t maxMessagesPerSecond = 600;      // per peer, over a one-second window
    uint32_t maxBytesPerSecond = 512 * 1024;  // per peer, over a one-second window
    size_t maxPeers = 4000;                   // connected peers per server
    size_t maxRooms = 1000;                   // rooms per server
    uint8_t maxPlayersPerRoom = 16;
    size_t maxRoomNameLength = 64;
    size_t maxUserIdLength = 128;
    size_t maxPropertiesPerEntity = 64;  // keys of one room's or one player's properties
    size_t maxCachedEventsPerRoom = 1024;
    size_t maxObjectsPerRoom = 1024;
    size_t maxBufferedRpcsPerRoom = 2048;

    // The room caps above and maxReplayBytesPerRoom are split in equal shares between the room's players
    // and the room itself (room objects, what leavers left behind): whoever joins next finds its share free.
    size_t maxReplayBytesPerRoom = 2 * 1024 * 1024;  // cached events, objects and buffered calls
    size_t maxPlayerPropertyBytes = 8 * 1024;        // one player's nickname and properties, encoded
    size_t maxRoomPropertyBytes = 32 * 1024;         // one room's properties, encoded
    size_t maxRoomsPerAddress = 32;                  // rooms made from one network address that still exist
    size_t replaySliceBytes = 128 * 1024;            // of a room's replay, sent to a joiner per tick
    size_t maxHeldBytesPerJoiner = 1024 * 1024;      // live traffic held behind a replay before it is hurried

    int64_t peerTimeoutMs = 10000;      // silence after which a peer is dropped
    int64_t handshakeTimeoutMs = 5000;  // to finish the transport handshake, and again to log in
    int64_t rejoinWindowMs = 30000;     // a dropped player's place is kept this long; 0: not kept
    // Chat flood limit: more than chatBurstLines events of chatEventCode within chatBurstWindowMs
    // and the sender's chat is refused for chatMuteMs. The game's chat line is room event 66.
    uint8_t chatEventCode = 66;
    uint32_t chatBurstLines = 5;
    int64_t chatBurstWindowMs = 3000;
    int64_t chatMuteMs = 30000;
    LoadLimits load;  // the relay as a whole under more load than it can carry
};

}  // namespace mp::server
