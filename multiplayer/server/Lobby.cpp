/*
 * Holds a relay's rooms twice: an owning list in creation order, which random matching walks from
 * the front, and an index from name to raw pointer for lookups. CreateRoom and RemoveRoom change
 * both together. The rooms are allocated one by one, so a pointer to one outlives growth of the
 * list.
 */
#include "multiplayer/server/Lobby.h"

#include <algorithm>

namespace mp::server {

namespace {

bool MatchesLobbyProperties(const Room& room, const protocol::Properties& expected) {
    const auto& lobbyKeys = room.options.lobbyProperties;
    for (const auto& [key, value] : expected) {
        // A key the room does not list for the lobby fails the match, even when the room holds
        // that property with the expected value.
        if (std::find(lobbyKeys.begin(), lobbyKeys.end(), key) == lobbyKeys.end()) {
            return false;
        }
        auto it = room.options.properties.find(key);
        if (it == room.options.properties.end() || !(it->second == value)) {
            return false;
        }
    }
    return true;
}

}  // namespace

Room* Lobby::FindRandom(const protocol::Properties& expected, uint8_t expectedMaxPlayers) const {
    for (const auto& room : _rooms) {
        if (!room->options.isOpen || !room->options.isVisible || room->IsFull()) {
            continue;
        }
        if (expectedMaxPlayers != 0 && room->options.maxPlayers != expectedMaxPlayers) {
            continue;
        }
        if (MatchesLobbyProperties(*room, expected)) {
            return room.get();
        }
    }
    return nullptr;
}

Room* Lobby::FindByName(std::string_view name) const {
    auto it = _byName.find(std::string(name));
    return it == _byName.end() ? nullptr : it->second;
}

Room& Lobby::CreateRoom(std::string name, protocol::RoomOptions options) {
    if (name.empty()) {
        name = UniqueName();
    }
    auto room = std::make_unique<Room>();
    room->name = std::move(name);
    room->options = std::move(options);
    Room& created = *room;
    // emplace leaves an existing entry as it is, so a second room of a taken name could not be
    // found by it.
    _byName.emplace(created.name, &created);
    _rooms.push_back(std::move(room));
    return created;
}

void Lobby::RemoveRoom(const Room& room) {
    // The index entry goes first, because the name belongs to the room that the next line
    // destroys.
    _byName.erase(room.name);
    std::erase_if(_rooms, [&room](const auto& r) { return r.get() == &room; });
}

size_t Lobby::PresentPlayerCount() const {
    size_t players = 0;
    for (const auto& room : _rooms) {
        players += room->members.size();
    }
    return players;
}

std::vector<Room*> Lobby::Rooms() const {
    std::vector<Room*> rooms;
    rooms.reserve(_rooms.size());
    for (const auto& room : _rooms) {
        rooms.push_back(room.get());
    }
    return rooms;
}

std::string Lobby::UniqueName() {
    std::string name;
    // If a client already named its room "room-1", the first name made here is "room-2". The
    // serial only grows, so names are not handed out twice.
    do {
        name = "room-" + std::to_string(++_nameSerial);
    } while (_byName.contains(name));
    return name;
}

}  // namespace mp::server
