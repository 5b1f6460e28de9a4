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

void RelayCore::DropUsersLoggedInElsewhere() {
    for (const std::string& userId : _membership.directory->TakeDisplacedUsers(_membership.host.id)) {
        auto it = _peerByUserId.find(userId);
        if (it == _peerByUserId.end()) {
            continue;  // gone already, or sent on to another relay
        }
        RelayPeer& holder = _peers.at(it->second);
        Kick(holder, DisconnectCause::DuplicateUserId, "the user id connected again on another relay");
    }
}

}  // namespace mp::server
