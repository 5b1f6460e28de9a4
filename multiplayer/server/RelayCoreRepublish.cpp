#include "multiplayer/server/LobbyMatch.h"
#include "multiplayer/server/RelayCore.h"

// A directory that may have lost what this relay told it while its players played on: all of it when
// it forgot the relay (an outage of Redis longer than the time-to-live, a restarted Redis, a relay
// stalled past it), or what was told during a shorter outage (players who left, rooms that emptied).
// The relay publishes its rooms again at once with their true places, removes what it could not, and
// publishes its players' presence a slice a tick, so newcomers and friends find them as they are.

namespace mp::server {

using namespace mp::protocol;

namespace {

constexpr size_t kPresencesPerTick = 100;  // one directory call each

}  // namespace

void RelayCore::RepublishIfLost(HostRenewal renewal) {
    const uint64_t outages = _membership.directory->OutagesEnded();
    const bool forgotten = renewal == HostRenewal::Registered;
    const bool outageEnded = renewal == HostRenewal::Renewed && outages != _outagesSeen;
    if (!forgotten && !outageEnded && !(renewal == HostRenewal::Renewed && _roomsToRepublish)) {
        return;
    }
    _outagesSeen = outages;
    Republish(forgotten);
}

void RelayCore::Republish(bool forgotten) {
    _roomsToRepublish = false;
    size_t published = 0;
    for (const Room* room : _lobby.Rooms()) {
        if (_membership.directory->RestoreRoom(
                DirectoryEntryOf(room->name, _membership.host.id, room->options, PlacesHeldHere(*room)))) {
            ++published;
        } else if (!_membership.directory->LastCallReached()) {
            _roomsToRepublish = true;  // all again with the next heartbeat
        } else {
            Log(LogLevel::Error, "Room " + room->name +
                                     " could not be published again (its name is taken now); newcomers do "
                                     "not find it");
        }
    }
    ForgetWhatWentMeanwhile();
    _presenceToRepublish.clear();
    for (const auto& [id, peer] : _peers) {
        if (peer.accepted) {
            _presenceToRepublish.push_back(id);
        }
    }
    Log(LogLevel::Info, std::string(forgotten ? "The directory had lost this relay's entries"
                                              : "The directory answers again after an outage") +
                            ": published " + std::to_string(published) +
                            " rooms again with their places; its " +
                            std::to_string(_presenceToRepublish.size()) + " players follow");
}

// Present, away, and on their way here with a reserved place.
uint8_t RelayCore::PlacesHeldHere(const Room& room) const {
    size_t places = room.members.size() + room.away.size();
    for (const auto& [id, peer] : _peers) {
        places += peer.grantedRoom == room.name ? 1 : 0;
    }
    return static_cast<uint8_t>(std::min<size_t>(places, 255));
}

// Rooms that emptied and players who left while the directory could not be told.
void RelayCore::ForgetWhatWentMeanwhile() {
    std::erase_if(_roomsToForget, [&](const std::string& name) {
        if (_lobby.FindByName(name) != nullptr) {
            return true;  // opened here again since: published above
        }
        _membership.directory->RemoveRoom(name);
        return _membership.directory->LastCallReached();
    });
    std::erase_if(_presenceToForget, [&](const std::string& userId) {
        if (_peerByUserId.contains(userId)) {
            return true;  // back here: published with the others
        }
        _membership.directory->ClearPresence(userId, _membership.host.id);
        return _membership.directory->LastCallReached();
    });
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
