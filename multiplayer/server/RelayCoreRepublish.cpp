#include "multiplayer/server/LobbyMatch.h"
#include "multiplayer/server/RelayCore.h"

// A directory that lost this relay's entries (an outage of Redis longer than the time-to-live, a
// restarted Redis, a relay stalled past it) while its players played on: the relay publishes its rooms
// again at once, with their places, and its players' presence a slice a tick, so newcomers and
// friends find them again.

namespace mp::server {

using namespace mp::protocol;

namespace {

constexpr size_t kPresencesPerTick = 100;  // one directory call each

}  // namespace

void RelayCore::RepublishAfterForgotten() {
    _roomsToRepublish = false;
    size_t published = 0;
    for (const Room* room : _lobby.Rooms()) {
        size_t places = room->members.size() + room->away.size();
        for (const auto& [id, peer] : _peers) {
            places += peer.grantedRoom == room->name ? 1 : 0;  // on the way here with a reserved place
        }
        const DirectoryRoom entry = DirectoryEntryOf(room->name, _membership.host.id, room->options,
                                                     static_cast<uint8_t>(std::min<size_t>(places, 255)));
        if (_membership.directory->ClaimRoom(entry)) {
            ++published;
        } else if (!_membership.directory->LastCallReached()) {
            _roomsToRepublish = true;  // all again with the next heartbeat
        } else if (IsOwnRoomInDirectory(room->name)) {
            ++published;  // by the try before
        } else {
            Log(LogLevel::Error, "Room " + room->name +
                                     " could not be published again (its name is taken now, or the "
                                     "directory is unreachable); newcomers do not find it");
        }
    }
    _presenceToRepublish.clear();
    for (const auto& [id, peer] : _peers) {
        if (peer.accepted) {
            _presenceToRepublish.push_back(id);
        }
    }
    Log(LogLevel::Info, "The directory had lost this relay's entries: published " +
                            std::to_string(published) + " rooms again; its " +
                            std::to_string(_presenceToRepublish.size()) + " players follow");
}

bool RelayCore::IsOwnRoomInDirectory(const std::string& name) {
    const std::optional<DirectoryRoom> found = _membership.directory->FindRoom(name);
    return found && found->hostId == _membership.host.id;
}

void RelayCore::RepublishPresenceSlice() {
    for (size_t i = 0; i < kPresencesPerTick && !_presenceToRepublish.empty(); ++i) {
        auto it = _peers.find(_presenceToRepublish.back());
        if (it != _peers.end()) {
            PublishPresence(it->second);
            if (!_membership.directory->LastCallReached()) {
                return;  // the rest waits until the directory answers again
            }
        }
        _presenceToRepublish.pop_back();
    }
}

}  // namespace mp::server
