#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "multiplayer/server/IRoomDirectory.h"

namespace mp::server {

// The room directory of one relay process: the workers' threads share it, each call under one lock.
class InProcessRoomDirectory : public IRoomDirectory {
public:
    using Clock = std::function<int64_t()>;  // monotonic milliseconds

    // clock empty: the steady clock.
    explicit InProcessRoomDirectory(Clock clock = {});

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

private:
    struct HostEntry {
        DirectoryHost host;
        int64_t untilMs = 0;
    };
    struct TicketEntry {
        std::string secret;
        TicketGrant grant;
        int64_t untilMs = 0;
        uint64_t roomSerial = 0;  // of the room named in the grant when the ticket was issued
    };
    struct PresenceEntry {
        std::string hostId;
        std::string roomName;
    };

    // Callers hold _mutex.
    void ForgetHostLocked(const std::string& hostId);
    bool IsLive(const std::string& hostId, int64_t nowMs) const;
    bool IsAtCapacityLocked(const std::string& hostId, int64_t nowMs) const;
    DirectoryRoom* LiveRoom(const std::string& name, int64_t nowMs);
    void ReleaseLocked(const std::string& name);
    // An unused ticket's place goes back to its own room, not to a later room of the same name.
    void ReleaseTicketPlaceLocked(const TicketEntry& ticket);
    void EraseRoomLocked(const std::string& name);
    void ClaimLocked(const DirectoryRoom& room);
    size_t TicketsOutLocked(const DirectoryRoom& room) const;
    void CountPlaceMissedByRecountLocked(DirectoryRoom& room, const TicketGrant& grant);

    mutable std::mutex _mutex;
    Clock _clock;
    std::unordered_map<std::string, HostEntry> _hosts;
    std::map<uint64_t, DirectoryRoom> _rooms;  // by serial, so the oldest comes first
    std::unordered_map<std::string, uint64_t> _serialByName;
    uint64_t _nextSerial = 1;
    std::unordered_map<std::string, TicketEntry> _tickets;  // by ticket id
    std::unordered_map<std::string, PresenceEntry> _presence;
    std::unordered_map<std::string, std::set<std::string>> _displaced;  // users by the host to drop them
};

}  // namespace mp::server
