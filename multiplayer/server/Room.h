#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "multiplayer/protocol/Messages.h"
#include "multiplayer/server/IRelayOutput.h"
#include "multiplayer/server/RoomShares.h"

namespace mp::server {

struct CachedEvent {
    int32_t senderActor = 0;
    protocol::EventCaching caching = protocol::EventCaching::None;
    std::vector<uint8_t> frame;  // the encoded EventDelivery marked as replayed, sent as it is
    uint64_t sequence = 0;       // of the room's cached events and buffered calls: where a replay stands
};

struct BufferedRpc {
    int32_t senderActor = 0;
    int32_t viewId = 0;
    std::string method;
    std::vector<uint8_t> frame;  // the encoded RpcDelivery
    uint64_t sequence = 0;
};

// A player whose link dropped: the place, objects, buffered calls and cached events stay in the room
// until untilMs, for the same user to take back with the ticket.
struct AwayPlayer {
    std::string userId;
    protocol::PlayerProfile profile;
    std::string ticket;
    int64_t untilMs = 0;
};

// State of one room; the relay core changes it, the lobby owns it.
struct Room {
    std::string name;
    protocol::RoomOptions options;
    std::map<int32_t, PeerId> members;   // present players by actor number, so the first is the lowest
    std::map<int32_t, AwayPlayer> away;  // players whose link dropped, by actor number
    int32_t masterActor = 0;
    int32_t nextActor = 1;                               // actor numbers are never reused within a room
    int32_t nextViewId = 1;                              // view ids are never reused within a room
    std::vector<CachedEvent> cache;                      // in the order cached
    std::map<int32_t, protocol::ObjectCreated> objects;  // by view id, which is creation order
    std::vector<BufferedRpc> bufferedRpcs;               // in the order sent
    uint64_t nextSequence = 1;                           // of the next cached event or buffered call
    RoomShares shares;                                   // what each player and the room itself keep
    std::string creatorAddress;                          // network address of the peer that made the room

    bool IsFull() const { return members.size() + away.size() >= options.maxPlayers; }
    bool IsEmpty() const { return members.empty() && away.empty(); }
    // Present or away: an away player's objects stay theirs.
    bool HasActor(int32_t actor) const { return members.contains(actor) || away.contains(actor); }
    // The actor whose state of an object counts: its owner while present, else the master client.
    int32_t ControllerOf(const protocol::ObjectCreated& object) const;
    // The sender's buffered call of method on the view, which a newer one of the same replaces; or null.
    const BufferedRpc* BufferedCallOf(int32_t senderActor, int32_t viewId, std::string_view method) const;
};

}  // namespace mp::server
