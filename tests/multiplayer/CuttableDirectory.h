/*
 * An in-process room directory with a switch. While cut is false, the directory operations go to
 * the base class; while it is true, they are answered here and the base is not touched. Lookups
 * then give an empty optional, claims and restores give false, reservations carry
 * DirectoryUnreachable, and updates, removals and presence changes do nothing. A test sets cut by
 * hand and ends the outage with EndOutage, which also raises the counter behind OutagesEnded.
 */
#pragma once

#include "multiplayer/server/InProcessRoomDirectory.h"

namespace mp::test {

// A directory whose link can be cut: its answers are then those of the Redis one without Redis.
class CuttableDirectory : public server::InProcessRoomDirectory {
public:
    using InProcessRoomDirectory::InProcessRoomDirectory;
    bool cut = false;
    uint64_t outagesEnded = 0;

    // Setting cut to false directly also restores the link, but then the count stays as it was and
    // code that compares OutagesEnded sees no outage.
    void EndOutage() {
        cut = false;
        ++outagesEnded;
    }

    // The base does not get the heartbeat during a cut, so ttlMs has no effect there.
    server::HostRenewal Heartbeat(const server::DirectoryHost& host, int64_t ttlMs) override {
        return cut ? server::HostRenewal::Unreached : InProcessRoomDirectory::Heartbeat(host, ttlMs);
    }
    std::optional<server::DirectoryHost> LeastLoadedHost() override {
        return cut ? std::nullopt : InProcessRoomDirectory::LeastLoadedHost();
    }
    std::optional<server::DirectoryHost> FindHost(const std::string& id) override {
        return cut ? std::nullopt : InProcessRoomDirectory::FindHost(id);
    }
    bool ClaimRoom(const server::DirectoryRoom& room) override {
        return !cut && InProcessRoomDirectory::ClaimRoom(room);
    }
    server::Reservation ReserveRandom(const protocol::Properties& expected, uint8_t max) override {
        return cut ? server::Reservation{protocol::RoomErrorCode::DirectoryUnreachable, {}}
                   : InProcessRoomDirectory::ReserveRandom(expected, max);
    }
    server::Reservation ReserveNamed(const std::string& name) override {
        return cut ? server::Reservation{protocol::RoomErrorCode::DirectoryUnreachable, {}}
                   : InProcessRoomDirectory::ReserveNamed(name);
    }
    // An update made during a cut is dropped, not queued: EndOutage replays nothing, so the caller
    // has to send it again.
    void UpdateRoom(const server::DirectoryRoom& room) override {
        if (!cut) {
            InProcessRoomDirectory::UpdateRoom(room);
        }
    }
    void RemoveRoom(const std::string& name) override {
        if (!cut) {
            InProcessRoomDirectory::RemoveRoom(name);
        }
    }
    bool RestoreRoom(const server::DirectoryRoom& room) override {
        return !cut && InProcessRoomDirectory::RestoreRoom(room);
    }
    void ReleasePlace(const std::string& name) override {
        if (!cut) {
            InProcessRoomDirectory::ReleasePlace(name);
        }
    }
    std::optional<server::TicketGrant> RedeemTicket(const std::string& ticket) override {
        return cut ? std::nullopt : InProcessRoomDirectory::RedeemTicket(ticket);
    }
    void SetPresence(const std::string& userId, const std::string& hostId, const std::string& room) override {
        if (!cut) {
            InProcessRoomDirectory::SetPresence(userId, hostId, room);
        }
    }
    void ClearPresence(const std::string& userId, const std::string& hostId) override {
        if (!cut) {
            InProcessRoomDirectory::ClearPresence(userId, hostId);
        }
    }
    // Follows the switch and not the last call, so it turns true as soon as the cut ends.
    bool LastCallReached() const override { return !cut; }
    uint64_t OutagesEnded() const override { return outagesEnded; }
};

}  // namespace mp::test
