/*
 * Reduces a room's options to what the lobby may show and matches random joins against the
 * resulting entry. Since an entry holds listed keys alone, MatchesRandomJoin needs no look at the
 * list: an expected key that is unlisted and one without a value fail alike.
 */
#include "multiplayer/server/LobbyMatch.h"

namespace mp::server {

protocol::Properties LobbyVisibleProperties(const protocol::RoomOptions& options) {
    protocol::Properties visible;
    for (const std::string& key : options.lobbyProperties) {
        if (auto it = options.properties.find(key); it != options.properties.end()) {
            visible.insert_or_assign(key, it->second);
        }
    }
    return visible;
}

DirectoryRoom DirectoryEntryOf(const std::string& name, const std::string& hostId,
                               const protocol::RoomOptions& options, uint8_t placesTaken) {
    return DirectoryRoom{name,
                         hostId,
                         LobbyVisibleProperties(options),
                         options.isOpen,
                         options.isVisible,
                         options.maxPlayers,
                         placesTaken,
                         0};
}

bool MatchesRandomJoin(const DirectoryRoom& room, const protocol::Properties& expected,
                       uint8_t expectedMaxPlayers) {
    // With a maximum of 4, three places taken still match and four do not.
    if (!room.isOpen || !room.isVisible || room.placesTaken >= room.maxPlayers) {
        return false;
    }
    // The maximum has to be equal, not just large enough: expecting 4 passes over a room for 8.
    if (expectedMaxPlayers != 0 && room.maxPlayers != expectedMaxPlayers) {
        return false;
    }
    for (const auto& [key, value] : expected) {
        auto it = room.lobbyProperties.find(key);
        if (it == room.lobbyProperties.end() || !(it->second == value)) {
            return false;
        }
    }
    return true;
}

}  // namespace mp::server
