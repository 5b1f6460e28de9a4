/*
 * Keeps the hosts, rooms, tickets and presence of a relay service in maps behind one mutex, which
 * each public call holds while it works on them; the private helpers expect it to be held already.
 * Rooms are stored by serial, with a second index from name to serial that must change in step.
 * Liveness is judged on reading, from a host's expiry, so entries of a dead host can linger and
 * lookups have to filter them. A place is taken by a claim or a reservation, may wait in a ticket,
 * and goes back through ReleasePlace or the ticket's expiry.
 */
#include "multiplayer/server/InProcessRoomDirectory.h"

#include <algorithm>
#include <chrono>
#include <tuple>

#include "multiplayer/protocol/SecretCompare.h"
#include "multiplayer/server/LobbyMatch.h"
#include "multiplayer/server/RedirectTicket.h"

namespace mp::server {

using protocol::RoomErrorCode;

InProcessRoomDirectory::InProcessRoomDirectory(Clock clock) : _clock(std::move(clock)) {
    if (!_clock) {
        // The steady clock keeps changes of the wall time from expiring or prolonging hosts and
        // tickets. An injected clock must count milliseconds too, since the times to live are
        // added to its value.
        _clock = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
    }
}

// ---- hosts

HostRenewal InProcessRoomDirectory::Heartbeat(const DirectoryHost& host, int64_t ttlMs) {
    const std::lock_guard lock(_mutex);
    const int64_t now = _clock();
    // Read before the entry is overwritten: afterwards the new expiry would make a forgotten host
    // look live and its stale rooms would stay.
    const bool wasLive = IsLive(host.id, now);
    if (!wasLive) {
        ForgetHostLocked(host.id);  // what it had is gone with its time-to-live; it publishes afresh
    }
    _hosts[host.id] = HostEntry{host, now + ttlMs};
    return wasLive ? HostRenewal::Renewed : HostRenewal::Registered;
}

void InProcessRoomDirectory::RemoveHost(const std::string& hostId) {
    const std::lock_guard lock(_mutex);
    ForgetHostLocked(hostId);
}

void InProcessRoomDirectory::ForgetHostLocked(const std::string& hostId) {
    _hosts.erase(hostId);
    _displaced.erase(hostId);
    std::erase_if(_rooms, [&](const auto& entry) {
        if (entry.second.hostId != hostId) {
            return false;
        }
        // The name goes with the room, or the index would keep a serial that makes _rooms.at throw
        // in LiveRoom.
        _serialByName.erase(entry.second.name);
        return true;
    });
    // These tickets need no place given back, as the rooms of their host have just been erased.
    std::erase_if(_tickets, [&](const auto& entry) { return entry.second.grant.hostId == hostId; });
    std::erase_if(_presence, [&](const auto& entry) { return entry.second.hostId == hostId; });
}

std::vector<DirectoryHost> InProcessRoomDirectory::LiveHosts() {
    const std::lock_guard lock(_mutex);
    const int64_t now = _clock();
    std::vector<DirectoryHost> hosts;
    for (const auto& [id, entry] : _hosts) {
        if (entry.untilMs > now) {
            hosts.push_back(entry.host);
        }
    }
    return hosts;
}

std::optional<DirectoryHost> InProcessRoomDirectory::LeastLoadedHost() {
    const std::lock_guard lock(_mutex);
    const int64_t now = _clock();
    std::unordered_map<std::string, size_t> roomsOf;
    for (const auto& [serial, room] : _rooms) {
        ++roomsOf[room.hostId];
    }
    const HostEntry* best = nullptr;
    // Tuples compare from the left: 2 rooms with load 50 beat 3 rooms with load 10, and load
    // matters only between equal room counts. The id settles full ties, so the choice does not
    // depend on the map's order.
    auto rank = [&](const HostEntry& e) { return std::tuple(roomsOf[e.host.id], e.host.load, e.host.id); };
    for (const auto& [id, entry] : _hosts) {
        if (entry.untilMs > now && entry.host.acceptsRooms && roomsOf[id] < entry.host.roomCapacity &&
            (best == nullptr || rank(entry) < rank(*best))) {
            best = &entry;
        }
    }
    return best != nullptr ? std::optional(best->host) : std::nullopt;
}

std::optional<DirectoryHost> InProcessRoomDirectory::FindHost(const std::string& hostId) {
    const std::lock_guard lock(_mutex);
    auto it = _hosts.find(hostId);
    return it != _hosts.end() && it->second.untilMs > _clock() ? std::optional(it->second.host)
                                                               : std::nullopt;
}

std::map<std::string, size_t> InProcessRoomDirectory::RoomsPerHost() {
    const std::lock_guard lock(_mutex);
    const int64_t now = _clock();
    std::map<std::string, size_t> rooms;
    for (const auto& [id, entry] : _hosts) {
        if (entry.untilMs > now) {
            // Starting live hosts at zero lists those without rooms, and lets the loop below skip
            // rooms whose host has expired.
            rooms[id] = 0;
        }
    }
    for (const auto& [serial, room] : _rooms) {
        if (auto it = rooms.find(room.hostId); it != rooms.end()) {
            ++it->second;
        }
    }
    return rooms;
}

bool InProcessRoomDirectory::IsAtCapacityLocked(const std::string& hostId, int64_t nowMs) const {
    // Without a live entry there is no capacity to hold the host to, so the claim is not refused
    // on that ground. The check also guarantees that the at() below finds the host.
    if (!IsLive(hostId, nowMs)) {
        return false;
    }
    const size_t rooms = static_cast<size_t>(std::count_if(
        _rooms.begin(), _rooms.end(), [&](const auto& entry) { return entry.second.hostId == hostId; }));
    return rooms >= _hosts.at(hostId).host.roomCapacity;
}

bool InProcessRoomDirectory::IsLive(const std::string& hostId, int64_t nowMs) const {
    auto it = _hosts.find(hostId);
    // The expiry itself is already too late: a heartbeat at 5000 with a ttlMs of 1000 keeps the
    // host live through 5999, not at 6000.
    return it != _hosts.end() && it->second.untilMs > nowMs;
}

// ---- rooms

DirectoryRoom* InProcessRoomDirectory::LiveRoom(const std::string& name, int64_t nowMs) {
    auto it = _serialByName.find(name);
    if (it == _serialByName.end()) {
        return nullptr;
    }
    DirectoryRoom& room = _rooms.at(it->second);
    // The pointer leads into _rooms, so it may be used only under the lock and until the room is
    // erased.
    return IsLive(room.hostId, nowMs) ? &room : nullptr;
}

void InProcessRoomDirectory::EraseRoomLocked(const std::string& name) {
    if (auto it = _serialByName.find(name); it != _serialByName.end()) {
        _rooms.erase(it->second);
        _serialByName.erase(it);
    }
}

bool InProcessRoomDirectory::ClaimRoom(const DirectoryRoom& room) {
    const std::lock_guard lock(_mutex);
    const int64_t now = _clock();
    // Checked and claimed under one lock, so of two creators racing for a name, or for a host's
    // last free room, just one succeeds.
    if (LiveRoom(room.name, now) != nullptr || IsAtCapacityLocked(room.hostId, now)) {
        return false;
    }
    ClaimLocked(room);
    return true;
}

void InProcessRoomDirectory::ClaimLocked(const DirectoryRoom& room) {
    EraseRoomLocked(room.name);  // of a host that died
    const uint64_t serial = _nextSerial++;
    DirectoryRoom& claimed = _rooms[serial];
    claimed = room;
    claimed.serial = serial;
    // Recounts and serials draw on the same counter, so a later recount cannot repeat an earlier
    // number. A room claimed as 7 has both at 7; a restore that draws 12 moves the recount to 12
    // and leaves the serial at 7.
    claimed.recount = serial;
    _serialByName[room.name] = serial;
}

bool InProcessRoomDirectory::RestoreRoom(const DirectoryRoom& room) {
    const std::lock_guard lock(_mutex);
    DirectoryRoom* entry = LiveRoom(room.name, _clock());
    if (entry == nullptr) {
        // Capacity is not asked here, because the host already runs the room. The claim gives a
        // new serial, so tickets issued under an earlier one no longer count toward it.
        ClaimLocked(room);
        return true;
    }
    if (entry->hostId != room.hostId) {
        return false;
    }
    entry->lobbyProperties = room.lobbyProperties;
    entry->isOpen = room.isOpen;
    entry->isVisible = room.isVisible;
    entry->maxPlayers = room.maxPlayers;
    // A host holding 4 places with 2 tickets still out gives 6. The sum is made in size_t and
    // capped, because 256 would wrap to 0 in the uint8_t.
    entry->placesTaken =
        static_cast<uint8_t>(std::min<size_t>(room.placesTaken + TicketsOutLocked(*entry), 255));
    // The new number marks places reserved before this count, so that IssueTicket can tell which
    // ones the count could not see.
    entry->recount = _nextSerial++;
    return true;
}

// Unused tickets to the room, expired ones included: each holds its place until its host sweeps it.
size_t InProcessRoomDirectory::TicketsOutLocked(const DirectoryRoom& room) const {
    size_t out = 0;
    for (const auto& [id, ticket] : _tickets) {
        // The serial is compared as well as the name, so tickets to an earlier room of the same
        // name are not counted.
        out += ticket.grant.roomName == room.name && ticket.roomSerial == room.serial ? 1 : 0;
    }
    return out;
}

void InProcessRoomDirectory::UpdateRoom(const DirectoryRoom& room) {
    const std::lock_guard lock(_mutex);
    DirectoryRoom* entry = LiveRoom(room.name, _clock());
    // A host that lost the name to another must not overwrite the new owner's room; its update is
    // dropped silently.
    if (entry == nullptr || entry->hostId != room.hostId) {
        return;
    }
    entry->lobbyProperties = room.lobbyProperties;
    entry->isOpen = room.isOpen;
    entry->isVisible = room.isVisible;
    entry->maxPlayers = room.maxPlayers;
}

void InProcessRoomDirectory::RemoveRoom(const std::string& name) {
    const std::lock_guard lock(_mutex);
    EraseRoomLocked(name);
}

std::optional<DirectoryRoom> InProcessRoomDirectory::FindRoom(const std::string& name) {
    const std::lock_guard lock(_mutex);
    const DirectoryRoom* room = LiveRoom(name, _clock());
    return room != nullptr ? std::optional(*room) : std::nullopt;
}

// ---- places

Reservation InProcessRoomDirectory::ReserveRandom(const protocol::Properties& expected,
                                                  uint8_t expectedMaxPlayers) {
    const std::lock_guard lock(_mutex);
    const int64_t now = _clock();
    for (auto& [serial, room] : _rooms) {
        // The first match is the oldest room only as long as _rooms iterates by rising serial.
        // Matching and counting happen under one lock, so two players cannot both get the last
        // place.
        if (IsLive(room.hostId, now) && MatchesRandomJoin(room, expected, expectedMaxPlayers)) {
            ++room.placesTaken;
            return Reservation{RoomErrorCode::Ok, room};
        }
    }
    return Reservation{RoomErrorCode::NoMatch, {}};
}

Reservation InProcessRoomDirectory::ReserveNamed(const std::string& name) {
    const std::lock_guard lock(_mutex);
    DirectoryRoom* room = LiveRoom(name, _clock());
    // The order decides the answer: a room both closed and full reports Closed. Visibility is not
    // tested, so a hidden room can be joined by name. With maxPlayers 4 and 3 places taken the
    // call succeeds and makes it 4; the next one gets Full.
    const RoomErrorCode code = room == nullptr                         ? RoomErrorCode::NotFound
                               : !room->isOpen                         ? RoomErrorCode::Closed
                               : room->placesTaken >= room->maxPlayers ? RoomErrorCode::Full
                                                                       : RoomErrorCode::Ok;
    if (code != RoomErrorCode::Ok) {
        return Reservation{code, {}};
    }
    ++room->placesTaken;
    return Reservation{code, *room};
}

void InProcessRoomDirectory::ReleasePlace(const std::string& name) {
    const std::lock_guard lock(_mutex);
    ReleaseLocked(name);
}

// A room whose last place goes back was never entered, or is empty: it goes too.
void InProcessRoomDirectory::ReleaseLocked(const std::string& name) {
    auto it = _serialByName.find(name);
    if (it == _serialByName.end()) {
        return;
    }
    DirectoryRoom& room = _rooms.at(it->second);
    // Guards the unsigned count, which would wrap from 0 to 255 and make the room look full.
    if (room.placesTaken > 0) {
        --room.placesTaken;
    }
    if (room.placesTaken == 0) {
        EraseRoomLocked(name);
    }
}

// ---- redirect tickets

void InProcessRoomDirectory::IssueTicket(const std::string& ticket, const TicketGrant& grant, int64_t ttlMs) {
    auto parts = SplitTicket(ticket);
    if (!parts) {
        return;
    }
    const std::lock_guard lock(_mutex);
    auto room = _serialByName.find(grant.roomName);
    // The serial ties the ticket to this very room: should the name be claimed again later, the
    // ticket's expiry takes no place from the newcomer. 0 stands for no room of that name.
    const uint64_t serial = room != _serialByName.end() ? room->second : 0;
    _tickets[parts->id] = TicketEntry{std::move(parts->secret), grant, _clock() + ttlMs, serial};
    if (room != _serialByName.end()) {
        CountPlaceMissedByRecountLocked(_rooms.at(serial), grant);
    }
}

// The place was reserved, its ticket was not out yet, when the room's places were counted afresh.
void InProcessRoomDirectory::CountPlaceMissedByRecountLocked(DirectoryRoom& room, const TicketGrant& grant) {
    // Example: a place is reserved at recount 7, the room is restored with recount 12, and then
    // the ticket is issued. The restore found no ticket to count, so the place is added here. A
    // ticket issued before the restore was counted by it, and a grant with 0 was counted by the
    // claim. The host must match, since another one may have claimed the name meanwhile.
    if (grant.reservedAtRecount != 0 && grant.reservedAtRecount != room.recount &&
        room.hostId == grant.hostId && room.placesTaken < 255) {
        ++room.placesTaken;
    }
}

void InProcessRoomDirectory::ReleaseTicketPlaceLocked(const TicketEntry& ticket) {
    auto room = _serialByName.find(ticket.grant.roomName);
    // If the name is gone or now belongs to a room with another serial, the place vanished with
    // the old room and there is nothing to give back.
    if (room != _serialByName.end() && room->second == ticket.roomSerial) {
        ReleaseLocked(ticket.grant.roomName);
    }
}

// A wrong secret leaves the ticket to its holder; an expired one gives its place back.
std::optional<TicketGrant> InProcessRoomDirectory::RedeemTicket(const std::string& ticket) {
    auto parts = SplitTicket(ticket);
    if (!parts) {
        return std::nullopt;
    }
    const std::lock_guard lock(_mutex);
    auto it = _tickets.find(parts->id);
    if (it == _tickets.end() || !protocol::SameSecret(it->second.secret, parts->secret)) {
        return std::nullopt;
    }
    // Moved out before the erase invalidates the iterator, because both the release and the answer
    // still need the grant.
    TicketEntry entry = std::move(it->second);
    _tickets.erase(it);
    if (entry.untilMs <= _clock()) {
        ReleaseTicketPlaceLocked(entry);
        return std::nullopt;
    }
    // placesTaken stays as it is: the place passes from the ticket to the player and goes back
    // through ReleasePlace.
    return entry.grant;
}

void InProcessRoomDirectory::ReleaseExpiredTickets(const std::string& hostId) {
    const std::lock_guard lock(_mutex);
    const int64_t now = _clock();
    std::erase_if(_tickets, [&](const auto& entry) {
        const TicketEntry& ticket = entry.second;
        if (ticket.grant.hostId != hostId || ticket.untilMs > now) {
            return false;
        }
        // Releasing inside the predicate is allowed because it changes the rooms and their name
        // index, never _tickets, which is being walked. It may remove the room if this was its
        // last place.
        ReleaseTicketPlaceLocked(ticket);
        return true;
    });
}

// ---- presence

void InProcessRoomDirectory::SetPresence(const std::string& userId, const std::string& hostId,
                                         const std::string& roomName) {
    const std::lock_guard lock(_mutex);
    _presence[userId] = PresenceEntry{hostId, roomName};
}

void InProcessRoomDirectory::ClearPresence(const std::string& userId, const std::string& hostId) {
    const std::lock_guard lock(_mutex);
    // When a user moves from host A to host B and B sets the presence first, A's late clear finds
    // B here and leaves it.
    if (auto it = _presence.find(userId); it != _presence.end() && it->second.hostId == hostId) {
        _presence.erase(it);
    }
}

std::vector<Presence> InProcessRoomDirectory::FindPresence(const std::vector<std::string>& userIds) {
    const std::lock_guard lock(_mutex);
    const int64_t now = _clock();
    std::vector<Presence> answers;
    answers.reserve(userIds.size());
    for (const std::string& userId : userIds) {
        auto it = _presence.find(userId);
        // An entry of an expired host may still be stored, so it is answered as offline, with room
        // and host left empty.
        const bool online = it != _presence.end() && IsLive(it->second.hostId, now);
        answers.push_back(
            Presence{userId, online, online ? it->second.roomName : "", online ? it->second.hostId : ""});
    }
    return answers;
}

void InProcessRoomDirectory::DisplaceUser(const std::string& userId, const std::string& hostId) {
    const std::lock_guard lock(_mutex);
    auto it = _presence.find(userId);
    // Must run before SetPresence records the new login, which would replace the older host and
    // leave nothing to displace. The note is filed under that older host, the one that has to act
    // on it.
    if (it != _presence.end() && it->second.hostId != hostId && IsLive(it->second.hostId, _clock())) {
        _displaced[it->second.hostId].insert(userId);
    }
}

std::vector<std::string> InProcessRoomDirectory::TakeDisplacedUsers(const std::string& hostId) {
    const std::lock_guard lock(_mutex);
    auto it = _displaced.find(hostId);
    if (it == _displaced.end()) {
        return {};
    }
    std::vector<std::string> users(it->second.begin(), it->second.end());
    // Erasing the list with the answer is what makes each notice arrive once; a caller that loses
    // the result cannot ask again.
    _displaced.erase(it);
    return users;
}

}  // namespace mp::server
