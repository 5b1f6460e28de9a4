#include "multiplayer/server/redis/RedisDirectoryScripts.h"

#include <string>

namespace mp::server {

namespace {

// Shared by every script: key names, Redis's clock, and the count of a room's free places.
const char* const kCommon = R"lua(
local prefix = ARGV[1]
local open_key = prefix .. 'open-rooms'
local function room_key(name) return prefix .. 'room:' .. name end
local function holds_key(name) return prefix .. 'holds:' .. name end
local function node_key(node) return prefix .. 'node:' .. node end
local function node_rooms_key(node) return prefix .. 'node-rooms:' .. node end
local function node_users_key(node) return prefix .. 'node-users:' .. node end
local function user_key(id) return prefix .. 'user:' .. id end
local function now_ms()
  local t = redis.call('TIME')
  return tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
end
-- Places a holder may still take: a place it holds already counts as its own.
local function free_for(name, max, taken, holder, now)
  local key = holds_key(name)
  redis.call('ZREMRANGEBYSCORE', key, '-inf', now)
  local holds = redis.call('ZCARD', key)
  if holder ~= '' and redis.call('ZSCORE', key, holder) then holds = holds - 1 end
  return max - taken - holds
end
local function hold(name, holder, now, hold_ms)
  local key = holds_key(name)
  redis.call('ZADD', key, now + hold_ms, holder)
  local ttl = redis.call('PTTL', room_key(name))
  redis.call('PEXPIRE', key, math.max(ttl, hold_ms))
end
-- Random joins look only at rooms in open-rooms: open, visible and with a place not taken.
local function reindex(name)
  local r = redis.call('HMGET', room_key(name), 'max', 'taken', 'open', 'visible', 'seq')
  if r[1] and r[3] == '1' and r[4] == '1' and tonumber(r[2]) < tonumber(r[1]) then
    redis.call('ZADD', open_key, r[5], name)
  else
    redis.call('ZREM', open_key, name)
  end
end
local function matches(key, first)
  for i = first, #ARGV, 2 do
    if redis.call('HGET', key, ARGV[i]) ~= ARGV[i + 1] then return false end
  end
  return true
end
local function set_lobby_properties(key, first)
  for _, field in ipairs(redis.call('HKEYS', key)) do
    if string.sub(field, 1, 2) == 'p:' then redis.call('HDEL', key, field) end
  end
  for i = first, #ARGV, 2 do redis.call('HSET', key, ARGV[i], ARGV[i + 1]) end
end
)lua";

const char* const kHoldRandom = R"lua(
local holder, hold_ms, expected_max = ARGV[2], tonumber(ARGV[3]), tonumber(ARGV[4])
local now = now_ms()
for _, name in ipairs(redis.call('ZRANGE', open_key, 0, -1)) do
  local key = room_key(name)
  local r = redis.call('HMGET', key, 'node', 'address', 'max', 'taken', 'open', 'visible')
  if not r[1] then
    redis.call('ZREM', open_key, name)
  elseif r[5] == '1' and r[6] == '1' and (expected_max == 0 or tonumber(r[3]) == expected_max)
      and matches(key, 5) and free_for(name, tonumber(r[3]), tonumber(r[4]), holder, now) > 0 then
    hold(name, holder, now, hold_ms)
    return {name, r[1], r[2]}
  end
end
return false
)lua";

const char* const kHoldNamed = R"lua(
local name, holder, hold_ms = ARGV[2], ARGV[3], tonumber(ARGV[4])
local r = redis.call('HMGET', room_key(name), 'node', 'address', 'max', 'taken', 'open')
if not r[1] then return {'not-found'} end
if r[5] ~= '1' then return {'closed'} end
local now = now_ms()
if free_for(name, tonumber(r[3]), tonumber(r[4]), holder, now) <= 0 then return {'full'} end
hold(name, holder, now, hold_ms)
return {'ok', r[1], r[2]}
)lua";

const char* const kCreateRoom = R"lua(
local name, node, address = ARGV[2], ARGV[3], ARGV[4]
local ttl, holder, hold_ms = tonumber(ARGV[8]), ARGV[9], tonumber(ARGV[10])
local key = room_key(name)
if redis.call('EXISTS', key) == 1 then return 0 end
local seq = redis.call('INCR', prefix .. 'room-serial')
redis.call('HSET', key, 'node', node, 'address', address, 'max', ARGV[5], 'taken', 0,
           'open', ARGV[6], 'visible', ARGV[7], 'seq', seq)
set_lobby_properties(key, 11)
redis.call('PEXPIRE', key, ttl)
redis.call('SADD', node_rooms_key(node), name)
redis.call('PEXPIRE', node_rooms_key(node), ttl)
if holder ~= '' then hold(name, holder, now_ms(), hold_ms) end
reindex(name)
return 1
)lua";

const char* const kTakePlace = R"lua(
local name, holder, taken = ARGV[2], ARGV[3], tonumber(ARGV[4])
local key = room_key(name)
local r = redis.call('HMGET', key, 'max', 'open')
if not r[1] then return 'not-found' end
local free = free_for(name, tonumber(r[1]), taken, holder, now_ms())
if redis.call('ZREM', holds_key(name), holder) == 0 then
  if r[2] ~= '1' then return 'closed' end
  if free <= 0 then return 'full' end
end
redis.call('HSET', key, 'taken', taken + 1)
reindex(name)
return 'ok'
)lua";

const char* const kSetTaken = R"lua(
local key = room_key(ARGV[2])
if redis.call('EXISTS', key) == 0 then return 0 end
redis.call('HSET', key, 'taken', ARGV[3])
reindex(ARGV[2])
return 1
)lua";

const char* const kUpdateRoom = R"lua(
local key = room_key(ARGV[2])
if redis.call('EXISTS', key) == 0 then return 0 end
redis.call('HSET', key, 'open', ARGV[3], 'visible', ARGV[4])
set_lobby_properties(key, 5)
reindex(ARGV[2])
return 1
)lua";

const char* const kRemoveRoom = R"lua(
local name, node = ARGV[2], ARGV[3]
redis.call('SREM', node_rooms_key(node), name)
if redis.call('HGET', room_key(name), 'node') ~= node then return 0 end
redis.call('DEL', room_key(name), holds_key(name))
redis.call('ZREM', open_key, name)
return 1
)lua";

const char* const kSetPresence = R"lua(
local node, user, ttl = ARGV[2], ARGV[3], tonumber(ARGV[5])
redis.call('HSET', user_key(user), 'node', node, 'room', ARGV[4])
redis.call('PEXPIRE', user_key(user), ttl)
redis.call('SADD', node_users_key(node), user)
redis.call('PEXPIRE', node_users_key(node), ttl)
return 1
)lua";

// A later login on another node owns the entry: only the node that wrote it removes it.
const char* const kClearPresence = R"lua(
local node, user = ARGV[2], ARGV[3]
redis.call('SREM', node_users_key(node), user)
if redis.call('HGET', user_key(user), 'node') == node then redis.call('DEL', user_key(user)) end
return 1
)lua";

const char* const kLookUpUsers = R"lua(
local found = {}
for i = 2, #ARGV do
  local r = redis.call('HMGET', user_key(ARGV[i]), 'node', 'room')
  if r[1] then found[i - 1] = {r[1], r[2] or ''} else found[i - 1] = false end
end
return found
)lua";

const char* const kHeartbeat = R"lua(
local node, address, ttl = ARGV[2], ARGV[3], tonumber(ARGV[4])
local alive = redis.call('EXISTS', node_key(node))
redis.call('HSET', node_key(node), 'address', address, 'rooms', ARGV[5], 'players', ARGV[6])
redis.call('PEXPIRE', node_key(node), ttl)
redis.call('SADD', prefix .. 'nodes', node)
for _, name in ipairs(redis.call('SMEMBERS', node_rooms_key(node))) do
  if redis.call('PEXPIRE', room_key(name), ttl) == 1 then
    redis.call('PEXPIRE', holds_key(name), ttl)
  else
    redis.call('SREM', node_rooms_key(node), name)
  end
end
for _, user in ipairs(redis.call('SMEMBERS', node_users_key(node))) do
  if redis.call('PEXPIRE', user_key(user), ttl) == 0 then redis.call('SREM', node_users_key(node), user) end
end
redis.call('PEXPIRE', node_rooms_key(node), ttl)
redis.call('PEXPIRE', node_users_key(node), ttl)
return alive
)lua";

const char* const kLiveNodes = R"lua(
local nodes = {}
for _, node in ipairs(redis.call('SMEMBERS', prefix .. 'nodes')) do
  local r = redis.call('HMGET', node_key(node), 'address', 'rooms', 'players')
  if r[1] then
    nodes[#nodes + 1] = {node, r[1], r[2], r[3]}
  else
    redis.call('SREM', prefix .. 'nodes', node)
  end
end
return nodes
)lua";

const char* const kRemoveNode = R"lua(
local node = ARGV[2]
for _, name in ipairs(redis.call('SMEMBERS', node_rooms_key(node))) do
  if redis.call('HGET', room_key(name), 'node') == node then
    redis.call('DEL', room_key(name), holds_key(name))
    redis.call('ZREM', open_key, name)
  end
end
for _, user in ipairs(redis.call('SMEMBERS', node_users_key(node))) do
  if redis.call('HGET', user_key(user), 'node') == node then redis.call('DEL', user_key(user)) end
end
redis.call('DEL', node_key(node), node_rooms_key(node), node_users_key(node))
redis.call('SREM', prefix .. 'nodes', node)
return 1
)lua";

RedisScript Script(const char* body) {
    return RedisScript(std::string(kCommon) + body);
}

}  // namespace

RedisDirectoryScripts::RedisDirectoryScripts()
    : holdRandom(Script(kHoldRandom)),
      holdNamed(Script(kHoldNamed)),
      createRoom(Script(kCreateRoom)),
      takePlace(Script(kTakePlace)),
      setTaken(Script(kSetTaken)),
      updateRoom(Script(kUpdateRoom)),
      removeRoom(Script(kRemoveRoom)),
      setPresence(Script(kSetPresence)),
      clearPresence(Script(kClearPresence)),
      lookUpUsers(Script(kLookUpUsers)),
      heartbeat(Script(kHeartbeat)),
      liveNodes(Script(kLiveNodes)),
      removeNode(Script(kRemoveNode)) {}

}  // namespace mp::server
