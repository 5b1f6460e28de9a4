#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "multiplayer/protocol/LogSink.h"
#include "multiplayer/protocol/Messages.h"
#include "multiplayer/protocol/RoomErrorCode.h"
#include "multiplayer/server/redis/RedisConnection.h"
#include "multiplayer/server/redis/RedisDirectoryScripts.h"

namespace mp::server {

// What the shared directory holds of a room.
struct DirectoryRoom {
    std::string name;
    std::string node;     // the node that hosts it
    std::string address;  // host:port its players connect to
    uint8_t maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    protocol::Properties lobbyProperties;  // only those a random join may filter on
};

// A place reserved for one holder (a user id) until it arrives on the hosting node or the hold expires.
struct HeldPlace {
    protocol::RoomErrorCode code = protocol::RoomErrorCode::Ok;  // Ok: room, node and address are set
    std::string room;
    std::string node;
    std::string address;
};

struct DirectoryNode {
    std::string name;
    std::string address;
    uint32_t rooms = 0;
    uint32_t players = 0;
};

// The directory's operations on Redis for one node. Every answer comes from one atomic script or
// command. An empty optional (or false) means Redis did not answer: the caller fails the operation.
class RedisDirectoryStore {
public:
    static constexpr const char* kKeyPrefix = "relay:";

    // entryTtlMs: how long the node's entries outlive its last heartbeat.
    RedisDirectoryStore(RedisConnection& connection, std::string node, int64_t entryTtlMs, LogSink log);

    // Renews every entry of this node. True when they were still alive; false when they had expired
    // (or never were), so the node must publish its rooms and players again.
    std::optional<bool> Heartbeat(const std::string& address, size_t rooms, size_t players);
    std::optional<std::vector<DirectoryNode>> LiveNodes();
    bool RemoveNode();  // every entry of this node, as at a clean stop or a restart under the same name

    // A room name no node has made before.
    std::optional<std::string> NewRoomName();
    // Ok, or NameTaken. A non-empty holder gets the first place.
    std::optional<protocol::RoomErrorCode> CreateRoom(const DirectoryRoom& room, const std::string& holder,
                                                      int64_t holdMs);
    // The oldest open, visible room with a free place whose lobby properties hold every expected one
    // and whose maximum is expectedMaxPlayers (0: any); NoMatch when there is none.
    std::optional<HeldPlace> HoldRandom(const protocol::Properties& expected, uint8_t expectedMaxPlayers,
                                        const std::string& holder, int64_t holdMs);
    // NotFound, Closed, Full or Ok.
    std::optional<HeldPlace> HoldNamed(const std::string& room, const std::string& holder, int64_t holdMs);
    // On the hosting node: the holder takes its held place, or a free one if it holds none (Full,
    // Closed, NotFound otherwise). takenNow: places taken in the room before this one.
    std::optional<protocol::RoomErrorCode> TakePlace(const std::string& room, const std::string& holder,
                                                     size_t takenNow);
    bool SetTaken(const std::string& room, size_t taken);  // after players left
    bool UpdateRoom(const DirectoryRoom& room);            // open, visible and lobby properties
    bool RemoveRoom(const std::string& room);              // only a room of this node

    bool SetPresence(const std::string& userId, const std::string& room);  // room empty: in none
    bool ClearPresence(const std::string& userId);
    std::optional<std::vector<protocol::FriendInfo>> LookUp(std::span<const std::string> userIds);

    // A ticket is stored under its secret for ttlMs and can be redeemed once, on any node.
    bool StoreTicket(const std::string& secret, const std::string& payload, int64_t ttlMs);
    std::optional<std::string> RedeemTicket(const std::string& secret);

    const std::string& Node() const { return _node; }

private:
    std::optional<RedisReply> Run(const RedisScript& script, std::vector<std::string> args);
    void AppendLobbyProperties(std::vector<std::string>& args, const protocol::Properties& properties) const;
    void Log(LogLevel level, const std::string& line) const;

    RedisConnection& _connection;
    std::string _node;
    int64_t _ttlMs;
    LogSink _log;
    RedisDirectoryScripts _scripts;
};

}  // namespace mp::server
