/*
 * Holds the Lua scripts through which hosts share one directory of rooms, tickets and player
 * presences in Redis. Redis runs a script as one atomic step, so a check and the write that rests
 * on it cannot be split by another host's call. Script() puts the shared helpers before a body,
 * which then reads ARGV[1] as the key prefix and the rest by position. A host counts as live while
 * its host key exists. Its rooms, users and tickets are listed in sets per host, and open-rooms,
 * kept by reindex, lists the rooms a random join may take.
 */
#include "multiplayer/server/redis/RedisDirectoryScripts.h"

#include <string>

namespace mp::server {

namespace {

// Shared by every script: key names, Redis's clock, liveness, and the bookkeeping of a room's places.
const char* const kCommon = R"lua(
local prefix = ARGV[1]
local function key(kind, name) return prefix .. kind .. ':' .. name end
local open_key = prefix .. 'open-rooms'
local hosts_key = prefix .. 'hosts'
local spare_ms = 60000  -- how long ticket entries outlive their use, for the host's sweep
-- A presence is renewed by its host a slice at a time, so its key outlives many rounds of renewal;
-- the host's liveness, checked on every answer, is what makes it count.
local presence_ms = 86400000
local renewed_per_beat = 100
local function now_ms()
  local t = redis.call('TIME')
  return tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
end
local function alive(host) return redis.call('EXISTS', key('host', host)) == 1 end
-- A room of a host never seen still expires, after a minute.
local function ttl_of(host) return tonumber(redis.call('HGET', key('host', host), 'ttl')) or spare_ms end
local room_fields = {'host', 'props', 'open', 'visible', 'max', 'taken', 'serial', 'recount'}
local function read_room(name)
  local r = redis.call('HMGET', key('room', name), unpack(room_fields))
  if not r[1] then return nil end
  return r
end
local function room_reply(name, r) return {name, r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8] or '0'} end
-- Random joins look only at rooms in open-rooms: open, visible and not full.
local function reindex(name)
  local r = read_room(name)
  if r and r[3] == '1' and r[4] == '1' and tonumber(r[6]) < tonumber(r[5]) then
    redis.call('ZADD', open_key, r[7], name)
  else
    redis.call('ZREM', open_key, name)
  end
end
local function erase_room(name, host)
  redis.call('DEL', key('room', name))
  redis.call('ZREM', open_key, name)
  redis.call('SREM', key('host-rooms', host), name)
end
-- A room whose last place goes back was never entered, or is empty: it goes too. With serial given,
-- only the room of that serial: a ticket's place is not taken from a later room of the same name.
local function release(name, serial)
  local r = read_room(name)
  if not r or (serial and r[7] ~= serial) then return end
  local taken = tonumber(r[6]) - 1
  if taken <= 0 then
    erase_room(name, r[1])
  else
    redis.call('HSET', key('room', name), 'taken', taken)
    reindex(name)
  end
end
local function set_lobby(name, first)
  local room = key('room', name)
  for _, field in ipairs(redis.call('HKEYS', room)) do
    if string.sub(field, 1, 2) == 'p:' then redis.call('HDEL', room, field) end
  end
  for i = first, #ARGV, 2 do redis.call('HSET', room, ARGV[i], ARGV[i + 1]) end
end
local function matches(name, first)
  for i = first, #ARGV, 2 do
    if redis.call('HGET', key('room', name), ARGV[i]) ~= ARGV[i + 1] then return false end
  end
  return true
end
-- Claims name for host with the fields of a claim's arguments, over old, a room of a dead host if any.
local function claim(name, host, old)
  if old then erase_room(name, old[1]) end
  local serial = redis.call('INCR', prefix .. 'room-serial')
  redis.call('HSET', key('room', name), 'host', host, 'props', ARGV[4], 'open', ARGV[5], 'visible', ARGV[6],
             'max', ARGV[7], 'taken', ARGV[8], 'serial', serial, 'recount', serial)
  set_lobby(name, 9)
  local ttl = ttl_of(host)
  redis.call('PEXPIRE', key('room', name), ttl)
  redis.call('SADD', key('host-rooms', host), name)
  redis.call('PEXPIRE', key('host-rooms', host), ttl)
  reindex(name)
  return serial
end
-- Every entry of a host, as at its stop, or once another host finds it dead.
local function forget_host(id)
  for _, name in ipairs(redis.call('SMEMBERS', key('host-rooms', id))) do
    if redis.call('HGET', key('room', name), 'host') == id then erase_room(name, id) end
  end
  for _, user in ipairs(redis.call('SMEMBERS', key('host-users', id))) do
    if redis.call('HGET', key('user', user), 'host') == id then redis.call('DEL', key('user', user)) end
  end
  for _, ticket in ipairs(redis.call('ZRANGE', key('host-tickets', id), 0, -1)) do
    redis.call('DEL', key('ticket', ticket))
  end
  redis.call('DEL', key('host', id), key('host-rooms', id), key('host-users', id), key('host-tickets', id),
             key('displaced', id))
  redis.call('SREM', hosts_key, id)
end
local unbounded = '4294967295'
local function host_reply(id)
  local r = redis.call('HMGET', key('host', id), 'address', 'load', 'accepts', 'capacity')
  if not r[1] then return nil end
  return {id, r[1], r[2], r[3], r[4] or unbounded}
end
)lua";

// Renews the host, its rooms and a slice of its players, and forgets the hosts found dead. A host not
// live until now starts afresh (what it had expired or went with a restart of Redis): 2, else 1.
const char* const kHeartbeat = R"lua(
local id, ttl = ARGV[2], tonumber(ARGV[6])
local known = redis.call('EXISTS', key('host', id)) == 1
if not known then forget_host(id) end
local cursor = redis.call('HGET', key('host', id), 'cursor') or '0'
redis.call('HSET', key('host', id), 'address', ARGV[3], 'load', ARGV[4], 'accepts', ARGV[5], 'ttl', ttl,
           'capacity', ARGV[7] or unbounded)
redis.call('PEXPIRE', key('host', id), ttl)
redis.call('SADD', hosts_key, id)
for _, name in ipairs(redis.call('SMEMBERS', key('host-rooms', id))) do
  if redis.call('HGET', key('room', name), 'host') == id then
    redis.call('PEXPIRE', key('room', name), ttl)
  else
    redis.call('SREM', key('host-rooms', id), name)
  end
end
local scan = redis.call('SSCAN', key('host-users', id), cursor, 'COUNT', renewed_per_beat)
for _, user in ipairs(scan[2]) do
  if redis.call('HGET', key('user', user), 'host') == id then
    redis.call('PEXPIRE', key('user', user), presence_ms)
  else
    redis.call('SREM', key('host-users', id), user)
  end
end
redis.call('HSET', key('host', id), 'cursor', scan[1])
redis.call('PEXPIRE', key('host-rooms', id), ttl)
redis.call('PEXPIRE', key('host-users', id), presence_ms)
redis.call('PEXPIRE', key('host-tickets', id), ttl + spare_ms)
for _, other in ipairs(redis.call('SMEMBERS', hosts_key)) do
  if not alive(other) then forget_host(other) end
end
return known and 1 or 2
)lua";

// Rooms and presences go only if their host field still names this host, so a user who has since
// logged in elsewhere stays present. Tickets are deleted without giving places back, because the
// host's rooms go as well. A host that is not known has empty sets, and the answer is 1 all the
// same.
const char* const kRemoveHost = R"lua(
forget_host(ARGV[2])
return 1
)lua";

// The hosts set can still list a host whose key has expired; host_reply then finds no address and
// the id is skipped. Live ones are appended at #hosts + 1, which leaves no gaps: Redis ends an
// array reply at the first nil in the table.
const char* const kLiveHosts = R"lua(
local hosts = {}
for _, id in ipairs(redis.call('SMEMBERS', hosts_key)) do
  local host = host_reply(id)
  if host then hosts[#hosts + 1] = host end
end
return hosts
)lua";

// The answer is a flat list of pairs: live hosts a with 3 rooms and b with none give a, 3, b, 0.
// The count is the size of host-rooms, which claim fills, so a room counts from its claim on,
// before its creator has arrived.
const char* const kRoomsPerHost = R"lua(
local counts = {}
for _, id in ipairs(redis.call('SMEMBERS', hosts_key)) do
  if alive(id) then
    counts[#counts + 1] = id
    counts[#counts + 1] = redis.call('SCARD', key('host-rooms', id))
  end
end
return counts
)lua";

// Gives id, address, load, accepts and capacity, the same fields in the same order as an entry of
// kLiveHosts. For an unknown or expired host it returns false, which Redis sends as a nil reply.
const char* const kFindHost = R"lua(
return host_reply(ARGV[2]) or false
)lua";

// Of the hosts with fewer rooms than their capacity (the rooms placed there whose creator has not
// arrived count too): fewest rooms, then the lowest load, then the lowest id.
const char* const kLeastLoadedHost = R"lua(
local best, best_rooms, best_load
for _, id in ipairs(redis.call('SMEMBERS', hosts_key)) do
  local host = host_reply(id)
  local rooms = host and redis.call('SCARD', key('host-rooms', id))
  if host and host[4] == '1' and rooms < tonumber(host[5]) then
    local load = tonumber(host[3])
    if not best or rooms < best_rooms or (rooms == best_rooms and (load < best_load
        or (load == best_load and id < best[1]))) then
      best, best_rooms, best_load = host, rooms, load
    end
  end
end
return best or false
)lua";

// A host at its capacity takes no room: another placement reached it first.
const char* const kClaimRoom = R"lua(
local name, host = ARGV[2], ARGV[3]
local old = read_room(name)
if old and alive(old[1]) then return 0 end
local capacity = tonumber(redis.call('HGET', key('host', host), 'capacity') or unbounded)
if redis.call('SCARD', key('host-rooms', host)) >= capacity then return 0 end
return claim(name, host, old)
)lua";

// The host's own room gets its fields and its true places: those the host holds plus one per unused
// ticket to it (expired ones too, until the host's sweep gives their places back), and a new recount.
const char* const kRestoreRoom = R"lua(
local name, host = ARGV[2], ARGV[3]
local old = read_room(name)
if not old or not alive(old[1]) then return claim(name, host, old) > 0 and 1 or 0 end
if old[1] ~= host then return 0 end
local taken = tonumber(ARGV[8])
for _, id in ipairs(redis.call('ZRANGE', key('host-tickets', host), 0, -1)) do
  local t = redis.call('HMGET', key('ticket', id), 'room', 'serial')
  if t[1] == name and t[2] == old[7] then taken = taken + 1 end
end
redis.call('HSET', key('room', name), 'props', ARGV[4], 'open', ARGV[5], 'visible', ARGV[6], 'max', ARGV[7],
           'taken', taken, 'recount', redis.call('INCR', prefix .. 'room-serial'))
set_lobby(name, 9)
reindex(name)
return 1
)lua";

// Changes a room for the live host that holds it, and answers 0 to anyone else. It leaves taken,
// serial and recount alone, so places reserved meanwhile still count. As no taken is passed, the
// lobby pairs start at ARGV[8], not at 9 as in a claim. set_lobby first deletes the fields that
// start with p:, so a property left out of the call disappears. reindex comes last because it
// reads the new values: with 4 places taken, lowering max from 8 to 4 takes the room out of
// open-rooms.
const char* const kUpdateRoom = R"lua(
local name, host = ARGV[2], ARGV[3]
local r = read_room(name)
if not r or r[1] ~= host or not alive(host) then return 0 end
redis.call('HSET', key('room', name), 'props', ARGV[4], 'open', ARGV[5], 'visible', ARGV[6], 'max', ARGV[7])
set_lobby(name, 8)
reindex(name)
return 1
)lua";

// The host is taken from the room's own record, because erase_room needs it to clean the right
// host-rooms set. Tickets to the room stay behind; the serial they carry keeps them from releasing
// a place in a later room of that name. Removing a room that is already gone changes nothing and
// also answers 1.
const char* const kRemoveRoom = R"lua(
local r = read_room(ARGV[2])
if r then erase_room(ARGV[2], r[1]) end
return 1
)lua";

// A room whose host is dead is reported as not found even while its key still exists; deleting it
// is left to a heartbeat or to the next claim of the name. A found room comes back as nine values,
// from name and host to serial and recount.
const char* const kFindRoom = R"lua(
local r = read_room(ARGV[2])
if not r or not alive(r[1]) then return false end
return room_reply(ARGV[2], r)
)lua";

// Walks open-rooms by score, which is the room's serial, so the oldest room that fits is filled
// first. ARGV[2] is the wanted max, with 0 for any, and the property pairs to match start at
// ARGV[3]. Names whose room has expired are dropped from the index on the way. Taking the place
// and reindexing happen in the same step: a room of 4 with 3 taken goes to 4 and leaves
// open-rooms, so two joiners cannot both get the last place. HINCRBY returns a number, and
// tostring makes it a string like the other fields of the reply.
const char* const kReserveRandom = R"lua(
local expected_max = tonumber(ARGV[2])
for _, name in ipairs(redis.call('ZRANGE', open_key, 0, -1)) do
  local r = read_room(name)
  if not r then
    redis.call('ZREM', open_key, name)
  elseif r[3] == '1' and r[4] == '1' and tonumber(r[6]) < tonumber(r[5]) and alive(r[1])
      and (expected_max == 0 or tonumber(r[5]) == expected_max) and matches(name, 3) then
    r[6] = tostring(redis.call('HINCRBY', key('room', name), 'taken', 1))
    reindex(name)
    return room_reply(name, r)
  end
end
return false
)lua";

// The first element tells the outcome, and after ok the nine values of room_reply follow. The
// checks run in order, so a room that is both closed and full answers closed. Visibility is not
// checked: a hidden room can be joined by its name, though random joins skip it.
const char* const kReserveNamed = R"lua(
local name = ARGV[2]
local r = read_room(name)
if not r or not alive(r[1]) then return {'not-found'} end
if r[3] ~= '1' then return {'closed'} end
if tonumber(r[6]) >= tonumber(r[5]) then return {'full'} end
r[6] = tostring(redis.call('HINCRBY', key('room', name), 'taken', 1))
reindex(name)
return {'ok', unpack(room_reply(name, r))}
)lua";

// No serial is passed, so the place goes back to whatever room has the name now. With 3 taken the
// room goes to 2 and may return to open-rooms; with 1 taken it is erased. The answer is 1 even
// when there is no such room.
const char* const kReleasePlace = R"lua(
release(ARGV[2])
return 1
)lua";

// A place reserved before the room's last recount and ticketed after it was missed by it: counted here.
const char* const kIssueTicket = R"lua(
local id, host, ttl = ARGV[2], ARGV[5], tonumber(ARGV[7])
local untilMs = now_ms() + ttl
local serial = redis.call('HGET', key('room', ARGV[6]), 'serial') or ''
redis.call('HSET', key('ticket', id), 'secret', ARGV[3], 'user', ARGV[4], 'host', host, 'room', ARGV[6],
           'until', untilMs, 'serial', serial)
redis.call('PEXPIRE', key('ticket', id), ttl + spare_ms)
redis.call('ZADD', key('host-tickets', host), untilMs, id)
redis.call('PEXPIRE', key('host-tickets', host), math.max(ttl_of(host), ttl) + spare_ms)
local r = read_room(ARGV[6])
if ARGV[8] ~= '0' and r and r[1] == host and r[8] ~= ARGV[8] and tonumber(r[6]) < 255 then
  redis.call('HINCRBY', key('room', ARGV[6]), 'taken', 1)
  reindex(ARGV[6])
end
return 1
)lua";

// The secret is compared without an early exit; a wrong one leaves the ticket to its holder, and an
// expired one gives its place back.
const char* const kRedeemTicket = R"lua(
local id, offered = ARGV[2], ARGV[3]
local t = redis.call('HMGET', key('ticket', id), 'secret', 'user', 'host', 'room', 'until', 'serial')
if not t[1] then return false end
local diff = (#t[1] == #offered) and 0 or 1
for i = 1, #offered do
  diff = bit.bor(diff, bit.bxor(string.byte(t[1], i) or 0, string.byte(offered, i)))
end
if diff ~= 0 then return false end
redis.call('DEL', key('ticket', id))
redis.call('ZREM', key('host-tickets', t[3]), id)
if tonumber(t[5]) <= now_ms() then
  release(t[4], t[6] or '')
  return false
end
return {t[2], t[3], t[4]}
)lua";

// The scores in host-tickets are expiry times, so the range up to now holds exactly the tickets
// that are due. A ticket's key outlives its expiry by spare_ms so that its room and serial can
// still be read here: issued at 10000 with a ttl of 5000, it is due from 15000 and its key lasts
// until 75000. If the key is gone too, just the index entry is removed. The fallback for a missing
// serial must not be nil, which release would take as no serial check at all.
const char* const kReleaseExpiredTickets = R"lua(
local tickets = key('host-tickets', ARGV[2])
for _, id in ipairs(redis.call('ZRANGEBYSCORE', tickets, '-inf', now_ms())) do
  local t = redis.call('HMGET', key('ticket', id), 'room', 'serial')
  if t[1] then release(t[1], t[2] or '') end
  redis.call('DEL', key('ticket', id))
  redis.call('ZREM', tickets, id)
end
return 1
)lua";

// Overwrites the user's earlier entry, whichever host wrote it. The earlier host's host-users set
// may still list the user; that host's heartbeat drops the name when its scan finds another host
// in the entry. The long expiry does not keep a user of a dead host present, because kFindPresence
// also asks whether the host is alive.
const char* const kSetPresence = R"lua(
local user, host = ARGV[2], ARGV[3]
redis.call('HSET', key('user', user), 'host', host, 'room', ARGV[4])
redis.call('PEXPIRE', key('user', user), presence_ms)
redis.call('SADD', key('host-users', host), user)
redis.call('PEXPIRE', key('host-users', host), presence_ms)
return 1
)lua";

// A later login on another host owns the entry: only the host that wrote it removes it.
const char* const kClearPresence = R"lua(
local user, host = ARGV[2], ARGV[3]
redis.call('SREM', key('host-users', host), user)
if redis.call('HGET', key('user', user), 'host') == host then redis.call('DEL', key('user', user)) end
return 1
)lua";

// Answers in the order of the users asked for, starting with ARGV[2] in slot 1. A user who is
// absent, or whose host is dead, still fills a slot: for a present and b absent the reply is {1,
// room, host}, {0, '', ''}. Leaving that slot nil would cut the reply short there and lose the
// users after it.
const char* const kFindPresence = R"lua(
local found = {}
for i = 2, #ARGV do
  local r = redis.call('HMGET', key('user', ARGV[i]), 'host', 'room')
  if r[1] and alive(r[1]) then found[i - 1] = {1, r[2] or '', r[1]} else found[i - 1] = {0, '', ''} end
end
return found
)lua";

// The login on ARGV[3] takes the user over from the live host that has it present, which learns so
// from its next takeDisplaced.
const char* const kDisplaceUser = R"lua(
local user, host = ARGV[2], ARGV[3]
local holder = redis.call('HGET', key('user', user), 'host')
if holder and holder ~= host and alive(holder) then
  redis.call('SADD', key('displaced', holder), user)
  redis.call('PEXPIRE', key('displaced', holder), ttl_of(holder) + spare_ms)
end
return 1
)lua";

// Reading and deleting in one script means that a user added by another host's login cannot slip
// in between and be lost. As a set, it names a user once however often that user was displaced
// since the last call.
const char* const kTakeDisplaced = R"lua(
local users = redis.call('SMEMBERS', key('displaced', ARGV[2]))
redis.call('DEL', key('displaced', ARGV[2]))
return users
)lua";

// The helpers in kCommon are Lua locals, visible just within their own chunk, so they have to be
// part of the same script text as the body. A change to kCommon therefore changes the text of all
// the scripts.
RedisScript Script(const char* body) {
    return RedisScript(std::string(kCommon) + body);
}

}  // namespace

// Builds the full text of the scripts once per instance. No member reads another, so the order of
// this list, and the declaration order in which C++ really initialises them, make no difference.
RedisDirectoryScripts::RedisDirectoryScripts()
    : heartbeat(Script(kHeartbeat)),
      removeHost(Script(kRemoveHost)),
      liveHosts(Script(kLiveHosts)),
      findHost(Script(kFindHost)),
      leastLoadedHost(Script(kLeastLoadedHost)),
      claimRoom(Script(kClaimRoom)),
      updateRoom(Script(kUpdateRoom)),
      restoreRoom(Script(kRestoreRoom)),
      removeRoom(Script(kRemoveRoom)),
      findRoom(Script(kFindRoom)),
      reserveRandom(Script(kReserveRandom)),
      reserveNamed(Script(kReserveNamed)),
      releasePlace(Script(kReleasePlace)),
      issueTicket(Script(kIssueTicket)),
      redeemTicket(Script(kRedeemTicket)),
      releaseExpiredTickets(Script(kReleaseExpiredTickets)),
      setPresence(Script(kSetPresence)),
      clearPresence(Script(kClearPresence)),
      findPresence(Script(kFindPresence)),
      roomsPerHost(Script(kRoomsPerHost)),
      displaceUser(Script(kDisplaceUser)),
      takeDisplaced(Script(kTakeDisplaced)) {}

}  // namespace mp::server
