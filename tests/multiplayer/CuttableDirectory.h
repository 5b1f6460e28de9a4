#pragma once

#include "multiplayer/server/InProcessRoomDirectory.h"

namespace mp::test {

// A directory whose link can be cut: its answers are then those of the Redis one without Redis.
class CuttableDirectory : public server::InProcessRoomDirectory {
public:
    using InProcessRoomDirectory::InProcessRoomDirectory;
    bool cut = false;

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
    bool LastCallReached() const override { return !cut; }
};

}  // namespace mp::test
