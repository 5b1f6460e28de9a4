#include "multiplayer/server/RelayCore.h"

// A second login of a user on another relay of the service (another worker, another node) takes the
// user over, as one on the same relay does: the relay of the first hears of it from the directory and
// lets the first go, keeping its place in a room for the rejoin window. Only a login that proved the
// user id gets this far, so it is the same installation coming back.

namespace mp::server {

using namespace mp::protocol;

// A login sent here by a redirect continues the session that was sent: it displaces nobody.
void RelayCore::DisplaceOtherLogins(const RelayPeer& peer, const ConnectRequest& login) {
    if (HasDirectory() && login.redirectTicket.empty()) {
        _membership.directory->DisplaceUser(peer.userId, _membership.host.id);
    }
}

// The newer login may have been sent here since (a redirect to this relay): where the directory has the
// user now decides, so the newer session is never the one let go.
void RelayCore::DropUsersLoggedInElsewhere() {
    const std::vector<std::string> displaced = _membership.directory->TakeDisplacedUsers(_membership.host.id);
    if (displaced.empty()) {
        return;
    }
    for (const Presence& now : _membership.directory->FindPresence(displaced)) {
        auto it = _peerByUserId.find(now.userId);
        if (!now.isOnline || now.hostId == _membership.host.id || it == _peerByUserId.end()) {
            continue;  // back here, gone already, or the directory could not say
        }
        Kick(_peers.at(it->second), DisconnectCause::DuplicateUserId,
             "the user id connected again on another relay");
    }
}

}  // namespace mp::server
