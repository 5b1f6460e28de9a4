#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "multiplayer/protocol/Value.h"
#include "multiplayer/server/Room.h"

namespace mp::server {

// The directory of rooms of one relay: lookup by name, random matching, creation and removal.
// Room pointers stay valid until RemoveRoom.
class Lobby {
public:
    // First open, visible room with space whose lobby properties hold every expected one (type
    // included) and whose maximum equals expectedMaxPlayers (0: any); oldest room first.
    Room* FindRandom(const protocol::Properties& expected, uint8_t expectedMaxPlayers) const;
    Room* FindByName(std::string_view name) const;
    // name must be free; an empty name gets a unique one of the lobby's own.
    Room& CreateRoom(std::string name, protocol::RoomOptions options);
    void RemoveRoom(const Room& room);
    size_t RoomCount() const { return _rooms.size(); }
    size_t PresentPlayerCount() const;  // of every room, away players aside
    // Every room, oldest first; valid until the next creation or removal.
    std::vector<Room*> Rooms() const;

private:
    std::string UniqueName();

    std::vector<std::unique_ptr<Room>> _rooms;  // creation order
    std::unordered_map<std::string, Room*> _byName;
    uint64_t _nameSerial = 0;
};

}  // namespace mp::server
