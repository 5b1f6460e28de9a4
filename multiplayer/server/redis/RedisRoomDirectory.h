#pragma once

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "multiplayer/protocol/LogSink.h"
#include "multiplayer/server/IRoomDirectory.h"
#include "multiplayer/server/redis/RedisConnection.h"
#include "multiplayer/server/redis/RedisDirectoryScripts.h"
#include "multiplayer/server/redis/RedisProbe.h"

namespace mp::server {

// The room directory of relay nodes on several machines, in one Redis. Each call is one script run
// atomically by Redis, so concurrent reservations from any number of nodes never overfill a room.
// Each calling thread has a link of its own, so a slow or missing Redis holds up only that thread,
// for at most its time-outs, and only once: after a command finds no answer, every call fails at once
// until a probe of its own hears Redis again. When Redis does not answer, the call answers as if
// nothing were there (DirectoryUnreachable, no claim, offline) and LastCallReached is false, so no
// operation is told it succeeded; the link logs the outage once and comes back by itself.
class RedisRoomDirectory : public IRoomDirectory {
public:
    static constexpr const char* kKeyPrefix = "relay:";

    RedisRoomDirectory(RedisEndpoint endpoint, LogSink log, RedisConnection::Clock clock = {});

    HostRenewal Heartbeat(const DirectoryHost& host, int64_t ttlMs) override;
    void RemoveHost(const std::string& hostId) override;
    std::vector<DirectoryHost> LiveHosts() override;
    std::optional<DirectoryHost> LeastLoadedHost() override;
    std::optional<DirectoryHost> FindHost(const std::string& hostId) override;
    std::map<std::string, size_t> RoomsPerHost() override;

    bool ClaimRoom(const DirectoryRoom& room) override;
    void UpdateRoom(const DirectoryRoom& room) override;
    void RemoveRoom(const std::string& name) override;
    std::optional<DirectoryRoom> FindRoom(const std::string& name) override;
    bool RestoreRoom(const DirectoryRoom& room) override;

    Reservation ReserveRandom(const protocol::Properties& expected, uint8_t expectedMaxPlayers) override;
    Reservation ReserveNamed(const std::string& name) override;
    void ReleasePlace(const std::string& name) override;

    void IssueTicket(const std::string& ticket, const TicketGrant& grant, int64_t ttlMs) override;
    std::optional<TicketGrant> RedeemTicket(const std::string& ticket) override;
    void ReleaseExpiredTickets(const std::string& hostId) override;

    void SetPresence(const std::string& userId, const std::string& hostId,
                     const std::string& roomName) override;
    void ClearPresence(const std::string& userId, const std::string& hostId) override;
    std::vector<Presence> FindPresence(const std::vector<std::string>& userIds) override;
    void DisplaceUser(const std::string& userId, const std::string& hostId) override;
    std::vector<std::string> TakeDisplacedUsers(const std::string& hostId) override;

    bool LastCallReached() const override;
    uint64_t OutagesEnded() const override { return _probe.UpEpoch(); }

private:
    // Runs script with the key prefix before args. Empty when Redis did not answer or the script failed.
    std::optional<RedisReply> Run(const RedisScript& script, std::vector<std::string> args);
    static void AppendRoom(std::vector<std::string>& args, const DirectoryRoom& room, bool withPlaces);
    std::optional<DirectoryRoom> RoomOf(std::span<const RedisReply> fields) const;
    void Log(LogLevel level, const std::string& line) const;

    struct ThreadLink {
        std::unique_ptr<RedisConnection> link;
        uint64_t upEpoch = 0;  // of the probe when this link last tried Redis
        bool lastReached = true;
    };
    ThreadLink& LinkOfThisThread() const;

    RedisEndpoint _endpoint;
    LogSink _log;
    RedisConnection::Clock _clock;
    mutable std::mutex _linksMutex;  // guards the map, not the links: each is used by its thread alone
    mutable std::unordered_map<std::thread::id, ThreadLink> _links;
    const RedisDirectoryScripts _scripts;
    RedisProbe _probe;
};

}  // namespace mp::server
