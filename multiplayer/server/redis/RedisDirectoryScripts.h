#pragma once

#include "multiplayer/server/redis/RedisScript.h"

namespace mp::server {

// The directory's operations on Redis, each one Lua script so that Redis runs it whole and alone:
// two nodes that reserve a place at once never both get the last one.
//
// Every script takes the key prefix as its first argument. The layout under the prefix:
//   room:<name>        hash: node, address, max, taken, open, visible, seq, p:<key> per lobby property
//   holds:<name>       sorted set: holders of reserved places, scored by expiry (Redis's own clock, ms)
//   open-rooms         sorted set of rooms open, visible and not full, scored by creation order
//   room-serial        counter of room creations: creation order and relay-made names
//   node:<node>        hash: address, rooms, players; alive while its heartbeats keep it
//   node-rooms:<node>  set of the node's rooms;   node-users:<node>  set of its users
//   nodes              set of node names ever seen (dead ones are dropped on reading)
//   user:<id>          hash: node, room (empty outside a room)
//   ticket:<secret>    a redirect ticket's payload, read once
// A node's keys share its time-to-live, which its heartbeats renew: when a node dies, its entries go.
struct RedisDirectoryScripts {
    RedisDirectoryScripts();

    RedisScript holdRandom;  // holder, hold ms, expected max, field/value pairs → {room, node, address} | nil
    RedisScript holdNamed;   // room, holder, hold ms → {"ok", node, address} | {cause}
    RedisScript createRoom;  // room, node, address, max, open, visible, ttl, holder, hold ms, pairs → 1 | 0
    RedisScript takePlace;   // room, holder, places taken now → "ok" | cause
    RedisScript setTaken;    // room, places taken → 1 | 0
    RedisScript updateRoom;  // room, open, visible, field/value pairs → 1 | 0
    RedisScript removeRoom;  // room, node → 1 | 0
    RedisScript setPresence;    // node, user, room, ttl
    RedisScript clearPresence;  // node, user
    RedisScript lookUpUsers;    // users… → {{node, room} | nil, …}
    RedisScript heartbeat;      // node, address, ttl, rooms, players → 1 if the node was alive, else 0
    RedisScript liveNodes;      // → {{node, address, rooms, players}, …}
    RedisScript removeNode;     // node: every entry of the node goes
};

}  // namespace mp::server
