#pragma once

#include <cstdint>

#include "multiplayer/protocol/Messages.h"
#include "multiplayer/server/IRoomDirectory.h"

namespace mp::server {

// The properties of options that the room shows in the lobby: the listed keys that have a value.
protocol::Properties LobbyVisibleProperties(const protocol::RoomOptions& options);
// The entry of a room hosted on hostId, as the directory keeps it.
DirectoryRoom DirectoryEntryOf(const std::string& name, const std::string& hostId,
                               const protocol::RoomOptions& options, uint8_t placesTaken);
// What a random join asks of a room: open, visible, not full, every expected lobby property equal
// (type included) and the max players expected (0: any).
bool MatchesRandomJoin(const DirectoryRoom& room, const protocol::Properties& expected,
                       uint8_t expectedMaxPlayers);

}  // namespace mp::server
