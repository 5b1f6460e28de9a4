#include <algorithm>

#include "multiplayer/server/LobbyMatch.h"
#include "multiplayer/server/RedirectTicket.h"
#include "multiplayer/server/RelayCore.h"

// The relay's part in a directory shared with other relays: placing rooms, reserving places, sending
// players to the relay of their room, and telling the others who is where.

namespace mp::server {

using namespace mp::protocol;

namespace {

// A claim that fails is a host filled by another front meanwhile, or a drawn name in use (names drawn
// for the directory carry the host's id, so relays never draw the same one): after a few, the service
// counts as full.
constexpr int kPlacementAttempts = 4;

}  // namespace

void RelayCore::JoinDirectory(DirectoryMembership membership) {
    _membership = std::move(membership);
    _nextHeartbeatMs = 0;
    if (HasDirectory()) {
        _outagesSeen = _membership.directory->OutagesEnded();
        _membership.directory->Heartbeat(AdvertisedHost(), _membership.hostTtlMs);
    }
}

// What the directory places rooms by: a host past its budget takes none, and none past its capacity.
DirectoryHost RelayCore::AdvertisedHost() const {
    DirectoryHost host = _membership.host;
    host.acceptsRooms = host.acceptsRooms && TakesNewRooms();
    host.roomCapacity = RoomCapacity();
    return host;
}

void RelayCore::HeartbeatIfDue() {
    if (!HasDirectory()) {
        return;
    }
    RepublishPresenceSlice();
    DropUsersLoggedInElsewhere();
    if (_nowMs < _nextHeartbeatMs) {
        return;
    }
    _nextHeartbeatMs = _nowMs + _membership.heartbeatIntervalMs;
    _membership.host.load = static_cast<uint32_t>(_peers.size());
    const HostRenewal renewal = _membership.directory->Heartbeat(AdvertisedHost(), _membership.hostTtlMs);
    RepublishIfLost(renewal);
    _membership.directory->ReleaseExpiredTickets(_membership.host.id);
}

void RelayCore::SetBusy(bool busy, int64_t nowMs) {
    if (busy != _busy) {
        Log(LogLevel::Info, busy
                                ? "The service loop is past its budget: new rooms go elsewhere or are refused"
                                : "The service loop is within its budget: new rooms are taken again");
    }
    _busy = busy;
    UpdateRoomTaking(nowMs);
}

void RelayCore::SetLoopLoad(double load, int64_t nowMs) {
    _admission.OnLoad(load, nowMs);
    UpdateRoomTaking(nowMs);
}

void RelayCore::NoteRoomOpened() {
    _admission.OnRoomOpened(_nowMs);
    UpdateRoomTaking(_nowMs);
}

// Rooms are placed by what the directory knows: a host that stops or starts taking them says so at
// once, not with its next heartbeat, or a burst of new rooms lands on a host already past its budget.
void RelayCore::UpdateRoomTaking(int64_t nowMs) {
    _nowMs = std::max(_nowMs, nowMs);
    const bool taking = TakesNewRooms();
    if (taking == _takingRooms) {
        return;
    }
    _takingRooms = taking;
    if (!_busy && !_loopBehind) {
        Log(LogLevel::Debug, taking ? "New rooms are taken again"
                                    : "New rooms wait: with the rooms still filling the loop would pass its "
                                      "budget");
    }
    _nextHeartbeatMs = 0;
    HeartbeatIfDue();
}

// ---- logins

bool RelayCore::RedeemLoginTicket(RelayPeer& peer, const ConnectRequest& login) {
    std::optional<TicketGrant> grant =
        HasDirectory() ? _membership.directory->RedeemTicket(login.redirectTicket) : std::nullopt;
    if (!grant && HasDirectory() && !_membership.directory->LastCallReached()) {
        // Not a refusal: nobody could say. The player logs in and its room operation, which tries the
        // ticket again, is told that the directory is unreachable while it still is.
        peer.uncheckedTicket = login.redirectTicket;
        Log(LogLevel::Info, PeerName(peer) + "'s redirect ticket waits: the directory cannot be reached");
        return true;
    }
    const bool fits = grant && grant->userId == login.userId && grant->hostId == _membership.host.id;
    if (!fits) {
        if (grant) {
            _membership.directory->ReleasePlace(grant->roomName);
        }
        Kick(peer, DisconnectCause::TicketRefused, "the redirect ticket is unknown, used or expired");
        return false;
    }
    peer.grantedRoom = grant->roomName;
    return true;
}

// The first room operation after a login whose ticket could not be checked takes its place, or gives
// it back; a ticket refused now leaves the player on this relay, as a login without one.
void RelayCore::RedeemUncheckedTicket(RelayPeer& peer) {
    if (peer.uncheckedTicket.empty()) {
        return;
    }
    const std::optional<TicketGrant> grant = _membership.directory->RedeemTicket(peer.uncheckedTicket);
    if (!grant && !_membership.directory->LastCallReached()) {
        return;
    }
    peer.uncheckedTicket.clear();
    if (grant && grant->userId == peer.userId && grant->hostId == _membership.host.id) {
        peer.grantedRoom = grant->roomName;
    } else if (grant) {
        _membership.directory->ReleasePlace(grant->roomName);
    }
}

void RelayCore::ReleaseGrant(RelayPeer& peer) {
    if (!peer.grantedRoom.empty()) {
        _membership.directory->ReleasePlace(peer.grantedRoom);
        peer.grantedRoom.clear();
    }
}

// ---- room operations

void RelayCore::JoinRandomThroughDirectory(RelayPeer& peer, JoinRandomRoom& m) {
    RedeemUncheckedTicket(peer);
    ReleaseGrant(peer);
    Reservation reserved = _membership.directory->ReserveRandom(m.expectedProperties, m.expectedMaxPlayers);
    if (reserved.code != RoomErrorCode::Ok) {
        FailRoomOperation(peer, RoomOperation::JoinRandom, reserved.code);
        return;
    }
    TakeReservedPlace(peer, reserved.room, RoomOperation::JoinRandom, std::move(m.profile));
}

void RelayCore::JoinThroughDirectory(RelayPeer& peer, JoinRoom& m) {
    RedeemUncheckedTicket(peer);
    if (!peer.grantedRoom.empty() && peer.grantedRoom == m.name) {
        peer.grantedRoom.clear();  // the place reserved before the redirect is this join's
        DirectoryRoom here;
        here.name = m.name;
        here.hostId = _membership.host.id;
        TakeReservedPlace(peer, here, RoomOperation::Join, std::move(m.profile));
        return;
    }
    ReleaseGrant(peer);
    Reservation reserved = _membership.directory->ReserveNamed(m.name);
    if (reserved.code != RoomErrorCode::Ok) {
        FailRoomOperation(peer, RoomOperation::Join, reserved.code);
        return;
    }
    TakeReservedPlace(peer, reserved.room, RoomOperation::Join, std::move(m.profile));
}

void RelayCore::TakeReservedPlace(RelayPeer& peer, const DirectoryRoom& room, RoomOperation operation,
                                  PlayerProfile profile) {
    const RoomErrorCode gone =
        operation == RoomOperation::JoinRandom ? RoomErrorCode::NoMatch : RoomErrorCode::NotFound;
    if (room.hostId != _membership.host.id) {
        std::optional<DirectoryHost> host = _membership.directory->FindHost(room.hostId);
        if (!host) {
            const RoomErrorCode code = UnlessUnreached(gone);
            _membership.directory->ReleasePlace(room.name);
            FailRoomOperation(peer, operation, code);
            return;
        }
        RedirectTo(peer, *host, room.name, room.recount);
        return;
    }
    Room* local = _lobby.FindByName(room.name);
    if (local != nullptr) {
        EnterRoom(peer, *local, std::move(profile), false);
        return;
    }
    const std::optional<DirectoryRoom> listed = _membership.directory->FindRoom(room.name);
    if (listed && listed->hostId == _membership.host.id) {  // placed here, its creator not yet arrived
        peer.grantedRoom = room.name;                       // given back if the peer goes meanwhile
        AwaitCreator(peer, room.name, std::move(profile));
        return;
    }
    _membership.directory->ReleasePlace(room.name);  // emptied here while the joiner was on the way
    FailRoomOperation(peer, operation, gone);
}

// The caller checked the options. A room placed on another relay is listed at once, so players who
// enter the same location meanwhile meet in it; those who reach its relay first wait for its creator.
void RelayCore::CreateThroughDirectory(RelayPeer& peer, CreateRoom& m) {
    RedeemUncheckedTicket(peer);
    if (!peer.grantedRoom.empty() && peer.grantedRoom == m.name) {
        peer.grantedRoom.clear();  // the name and the first place were claimed before the redirect
        Room* room = CreateLocalRoom(peer, m.name, std::move(m.options));
        if (room == nullptr) {
            _membership.directory->ReleasePlace(m.name);
            FailAwaitingJoiners(m.name);
            return;
        }
        PublishRoom(*room);
        EnterRoom(peer, *room, std::move(m.profile), true);
        AdmitAwaitingJoiners(*room);
        return;
    }
    ReleaseGrant(peer);
    std::optional<DirectoryHost> host;
    DirectoryRoom entry = DirectoryEntryOf(m.name, "", m.options, 1);
    const RoomErrorCode placed = ClaimOnLeastLoadedHost(entry, host);
    if (placed != RoomErrorCode::Ok) {
        FailRoomOperation(peer, RoomOperation::Create, placed);
        return;
    }
    if (host->id != _membership.host.id) {
        RedirectTo(peer, *host, entry.name, 0);  // the claim counted the creator's place
        return;
    }
    Room* room = CreateLocalRoom(peer, entry.name, std::move(m.options));
    if (room == nullptr) {
        _membership.directory->RemoveRoom(entry.name);
        return;
    }
    EnterRoom(peer, *room, std::move(m.profile), true);
}

// Claims entry (a name drawn when it has none) on the host least loaded at each attempt, set in host.
// A chosen name that another front's placement kept off its host is tried on the next host with room.
RoomErrorCode RelayCore::ClaimOnLeastLoadedHost(DirectoryRoom& entry, std::optional<DirectoryHost>& host) {
    const bool drawn = entry.name.empty();
    for (int attempt = 0; attempt < kPlacementAttempts; ++attempt) {
        host = _membership.directory->LeastLoadedHost();
        if (!host) {  // every host is busy or full, or none could be asked
            return UnlessUnreached(RoomErrorCode::ServerFull);
        }
        entry.hostId = host->id;
        if (drawn) {
            entry.name = NewDirectoryRoomName();
        }
        if (_membership.directory->ClaimRoom(entry)) {
            return RoomErrorCode::Ok;
        }
        const bool nameInUse = !drawn && _membership.directory->FindRoom(entry.name).has_value();
        if (!_membership.directory->LastCallReached()) {
            return RoomErrorCode::DirectoryUnreachable;
        }
        if (nameInUse) {
            return RoomErrorCode::NameTaken;
        }
    }
    return RoomErrorCode::ServerFull;
}

// Rooms placed here by any front count against it in the directory before their creators arrive, so a
// burst of placements stops where the rooms opened here would.
uint32_t RelayCore::RoomCapacity() const {
    const size_t capacity = std::min(_admission.RoomCapacity(_lobby.RoomCount(), _nowMs), _limits.maxRooms);
    return static_cast<uint32_t>(std::min<size_t>(capacity, RoomAdmission::kUnbounded));
}

// A failed answer of the directory is a no only when the directory was reached.
RoomErrorCode RelayCore::UnlessUnreached(RoomErrorCode code) const {
    return _membership.directory->LastCallReached() ? code : RoomErrorCode::DirectoryUnreachable;
}

Room* RelayCore::CreateLocalRoom(RelayPeer& peer, std::string name, RoomOptions options) {
    const bool addressAtCap =
        !peer.address.empty() && RoomsCreatedFrom(peer.address) >= _limits.maxRoomsPerAddress;
    const RoomErrorCode code = _lobby.FindByName(name) != nullptr       ? RoomErrorCode::NameTaken
                               : _lobby.RoomCount() >= _limits.maxRooms ? RoomErrorCode::RoomLimit
                               : addressAtCap                           ? RoomErrorCode::AddressRoomLimit
                                                                        : RoomErrorCode::Ok;
    if (code != RoomErrorCode::Ok) {
        FailRoomOperation(peer, RoomOperation::Create, code);
        return nullptr;
    }
    Room& room = _lobby.CreateRoom(std::move(name), std::move(options));
    NoteRoomOpened();
    room.creatorAddress = peer.address;
    Log(LogLevel::Info, "Room " + room.name + " created by " + PeerName(peer));
    return &room;
}

std::string RelayCore::NewDirectoryRoomName() {
    return _membership.host.id + "-room-" + std::to_string(++_roomSerial);
}

// The ticket goes to the client alone; it is never logged. reservedAtRecount: the room's when its place
// was reserved, so a restore of the room by its host in between does not lose the place.
void RelayCore::RedirectTo(RelayPeer& peer, const DirectoryHost& host, const std::string& roomName,
                           uint64_t reservedAtRecount) {
    const std::string ticket = JoinTicket(NewSecret(), NewSecret());
    _membership.directory->IssueTicket(ticket, TicketGrant{peer.userId, host.id, roomName, reservedAtRecount},
                                       _membership.ticketTtlMs);
    Log(LogLevel::Info, PeerName(peer) + " sent to " + host.id + " for room " + roomName);
    Send(peer.id, Redirect{host.publicAddress, ticket, roomName});
}

// ---- joiners who arrive before the creator

void RelayCore::AwaitCreator(RelayPeer& peer, const std::string& roomName, PlayerProfile profile) {
    _awaitingCreators[roomName].push_back(
        AwaitingJoiner{peer.id, std::move(profile), _nowMs + _membership.ticketTtlMs});
}

void RelayCore::AdmitAwaitingJoiners(Room& room) {
    auto waiting = _awaitingCreators.extract(room.name);
    if (waiting.empty()) {
        return;
    }
    for (AwaitingJoiner& joiner : waiting.mapped()) {
        auto it = _peers.find(joiner.peer);
        if (it == _peers.end() || it->second.grantedRoom != room.name) {
            continue;  // gone, or on to another room; its place went back then
        }
        it->second.grantedRoom.clear();
        EnterRoom(it->second, room, std::move(joiner.profile), false);
    }
}

void RelayCore::FailAwaitingJoiners(const std::string& roomName) {
    auto waiting = _awaitingCreators.extract(roomName);
    if (waiting.empty()) {
        return;
    }
    for (const AwaitingJoiner& joiner : waiting.mapped()) {
        auto it = _peers.find(joiner.peer);
        if (it != _peers.end() && it->second.grantedRoom == roomName) {
            ReleaseGrant(it->second);
            FailRoomOperation(it->second, RoomOperation::Join, RoomErrorCode::NotFound);
        }
    }
}

void RelayCore::ExpireAwaitingJoiners() {
    std::vector<std::string> abandoned;
    for (const auto& [roomName, joiners] : _awaitingCreators) {
        if (!joiners.empty() && joiners.front().untilMs <= _nowMs) {
            abandoned.push_back(roomName);  // the creator's ticket ran out before the first joiner's
        }
    }
    for (const std::string& roomName : abandoned) {
        FailAwaitingJoiners(roomName);
    }
}

// ---- what the other relays see

void RelayCore::PublishPresence(const RelayPeer& peer) {
    if (HasDirectory() && peer.accepted) {
        _membership.directory->SetPresence(peer.userId, _membership.host.id,
                                           peer.room != nullptr ? peer.room->name : "");
    }
}

void RelayCore::ForgetPresence(const RelayPeer& peer) {
    if (HasDirectory()) {
        _membership.directory->ClearPresence(peer.userId, _membership.host.id);
        if (!_membership.directory->LastCallReached()) {
            _presenceToForget.push_back(peer.userId);
        }
    }
}

void RelayCore::PublishRoom(const Room& room) {
    if (HasDirectory()) {
        _membership.directory->UpdateRoom(DirectoryEntryOf(room.name, _membership.host.id, room.options, 0));
    }
}

void RelayCore::ForgetPlace(const Room& room) {
    if (!HasDirectory()) {
        return;
    }
    if (room.IsEmpty()) {
        _membership.directory->RemoveRoom(room.name);
        if (!_membership.directory->LastCallReached()) {
            _roomsToForget.push_back(room.name);
        }
    } else {
        _membership.directory->ReleasePlace(room.name);
    }
}

void RelayCore::AnswerFriendsFromDirectory(RelayPeer& peer, FindFriends& m) {
    FriendsList answer;
    for (Presence& found : _membership.directory->FindPresence(m.userIds)) {
        answer.friends.push_back(
            FriendInfo{std::move(found.userId), found.isOnline, std::move(found.roomName)});
    }
    Send(peer.id, answer);
}

}  // namespace mp::server
