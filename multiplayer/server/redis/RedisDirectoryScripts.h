#pragma once

#include "multiplayer/server/redis/RedisScript.h"

namespace mp::server {

// The room directory's operations on Redis, each one Lua script so that Redis runs it whole and
// alone: two hosts that reserve a place at once never both get the last one.
//
// Every script takes the key prefix as its first argument. The layout under the prefix:
//   host:<id>          hash: address, load, accepts, ttl, capacity (rooms), cursor; lives ttl ms past its
//                      last heartbeat
//   hosts              set of host ids; a heartbeat forgets every entry of the hosts found dead
//   host-rooms:<id>    set of the host's rooms;  host-users:<id>  set of users it set online
//   host-tickets:<id>  sorted set of the ids of tickets to the host's rooms, scored by expiry
//   room:<name>        hash: host, props (wire form), open, visible, max, taken, serial, and
//                      p:<key> per lobby property (its wire form), which random joins compare
//   open-rooms         sorted set of rooms open, visible and not full, scored by serial
//   room-serial        counter of claims: the creation order
//   user:<id>          hash: host, room (empty outside a room)
//   displaced:<id>     set of the host's users that logged in again on another host, until it takes them
//   ticket:<id>        hash: secret, user, host, room, until, serial (of the room when issued)
// An entry counts only while its host is alive. Room keys expire with the host's time-to-live, which
// its heartbeats renew; presence keys are renewed a slice per heartbeat and last a day, and the next
// heartbeat of any host removes every entry of a host that died. Times are Redis's clock.
struct RedisDirectoryScripts {
    RedisDirectoryScripts();

    RedisScript heartbeat;        // id, address, load, accepts, ttl, capacity → 1 renewed | 2 afresh
    RedisScript removeHost;       // id
    RedisScript liveHosts;        // → {{id, address, load, accepts, capacity}, …}
    RedisScript findHost;         // id → {id, address, load, accepts, capacity} | nil
    RedisScript leastLoadedHost;  // → {id, address, load, accepts, capacity} | nil
    RedisScript claimRoom;        // name, host, props, open, visible, max, taken, lobby pairs → serial | 0
    RedisScript updateRoom;       // name, host, props, open, visible, max, lobby pairs
    RedisScript restoreRoom;      // name, host, props, open, visible, max, taken here, lobby pairs → 1 | 0
    RedisScript removeRoom;       // name
    RedisScript findRoom;         // name → room | nil
    RedisScript reserveRandom;    // expected max, expected pairs → room | nil
    RedisScript reserveNamed;     // name → {"ok", room…} | {cause}
    RedisScript releasePlace;     // name
    RedisScript issueTicket;      // id, secret, user, host, room, ttl
    RedisScript redeemTicket;     // id, secret → {user, host, room} | nil
    RedisScript releaseExpiredTickets;  // host
    RedisScript setPresence;            // user, host, room
    RedisScript clearPresence;          // user, host
    RedisScript findPresence;           // users… → {{online, room, host}, …}
    RedisScript roomsPerHost;           // → {id, rooms, id, rooms, …} of the live hosts
    RedisScript displaceUser;           // user, host of the new login
    RedisScript takeDisplaced;          // host → {user, …}
};
// A room in an answer: {name, host, props, open, visible, max, taken, serial}.

}  // namespace mp::server
