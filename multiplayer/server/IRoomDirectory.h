#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "multiplayer/protocol/Messages.h"
#include "multiplayer/protocol/RoomErrorCode.h"
#include "multiplayer/protocol/Value.h"

namespace mp::server {

// A relay that takes players: a worker thread of one process, or a node of several machines.
struct DirectoryHost {
    std::string id;             // unique among the live hosts
    std::string publicAddress;  // host:port where clients reach it
    uint32_t load = 0;          // what the host reports of itself; lower is less loaded
    bool acceptsRooms = true;   // false: a front only, or a host too busy for new rooms
    // New rooms are placed here only while the directory holds fewer of the host's rooms than this,
    // those placed here whose creator has not arrived included: what the host can take within its budget.
    uint32_t roomCapacity = std::numeric_limits<uint32_t>::max();
};

// What every host needs to know of a room to match, place and count players.
struct DirectoryRoom {
    std::string name;
    std::string hostId;
    protocol::Properties lobbyProperties;  // only the keys the room shows in the lobby
    bool isOpen = true;
    bool isVisible = true;
    uint8_t maxPlayers = 0;
    uint8_t placesTaken = 0;  // present, away and reserved players
    uint64_t serial = 0;      // creation order, set by the directory on the claim
    // Set by the directory whenever it counts the room's places afresh: at the claim and at each restore.
    uint64_t recount = 0;
};

// A reserved place in a room, for the player who redeems the ticket on the room's host.
struct TicketGrant {
    std::string userId;
    std::string hostId;
    std::string roomName;
    // The room's recount when the place was reserved; 0 for the creator's place, counted by the claim.
    uint64_t reservedAtRecount = 0;
};

struct Reservation {
    protocol::RoomErrorCode code = protocol::RoomErrorCode::Ok;  // DirectoryUnreachable: no answer
    DirectoryRoom room;  // with Ok: the room, its host and the place now counted in placesTaken
};

// What a heartbeat found of the host it renewed.
enum class HostRenewal : uint8_t {
    Renewed,     // the host was live
    Registered,  // the directory held no live entry of it: a first heartbeat, or one after it was forgotten
    Unreached,   // the directory could not be reached
};

struct Presence {
    std::string userId;
    bool isOnline = false;
    std::string roomName;  // empty when not in a room
    std::string hostId;    // where the user is present, when online
};

// Where rooms and players are across the hosts of one relay service. Calls are made on logins, room
// operations, leaves and heartbeats, never per message; each is one atomic step (one round trip for a
// remote directory) and safe to call from any host's thread. Entries of a host whose heartbeat stopped
// past its time-to-live are gone from every answer.
class IRoomDirectory {
public:
    virtual ~IRoomDirectory() = default;

    // ---- hosts
    // Registers or refreshes host; it stays live for ttlMs unless refreshed again. Registered after the
    // first heartbeat tells a host that the directory had forgotten it with its rooms and players.
    virtual HostRenewal Heartbeat(const DirectoryHost& host, int64_t ttlMs) = 0;
    // The host stops: its entry, its rooms and its players' presence go at once.
    virtual void RemoveHost(const std::string& hostId) = 0;
    virtual std::vector<DirectoryHost> LiveHosts() = 0;
    // The live host accepting rooms, with fewer rooms in the directory than its capacity, that has the
    // fewest rooms, then the lowest load, then the lowest id; empty when none accepts rooms.
    virtual std::optional<DirectoryHost> LeastLoadedHost() = 0;
    // The live host of that id, with its address, or empty.
    virtual std::optional<DirectoryHost> FindHost(const std::string& hostId) = 0;
    // Every live host with the number of rooms the directory holds for it, for an operator.
    virtual std::map<std::string, size_t> RoomsPerHost() = 0;

    // ---- rooms
    // Takes room.name for room.hostId atomically with placesTaken as given (the creator's place);
    // false when the name is taken by a live room, or when the live host holds as many rooms as its
    // capacity already (another placement came first). Sets the serial.
    virtual bool ClaimRoom(const DirectoryRoom& room) = 0;
    // Sets the lobby properties, open, visible and max players of a room of that host; placesTaken,
    // serial and host stay as they are.
    virtual void UpdateRoom(const DirectoryRoom& room) = 0;
    virtual void RemoveRoom(const std::string& name) = 0;
    virtual std::optional<DirectoryRoom> FindRoom(const std::string& name) = 0;
    // Puts a room back as its host holds it, after the directory may have lost what the host told it
    // (an outage): claimed afresh when no live room has the name; when it is the host's own, its lobby
    // fields set and placesTaken = room.placesTaken (the places the host holds) plus the places of the
    // tickets still out to it, with a new recount (a place reserved before it and ticketed after it is
    // added by IssueTicket). False when another live host holds the name, or unreached.
    virtual bool RestoreRoom(const DirectoryRoom& room) = 0;

    // ---- places
    // Takes a place in the oldest open, visible, not full room whose lobby properties hold every
    // expected one (type included) and whose max players equals expectedMaxPlayers (0: any);
    // NoMatch when there is none.
    virtual Reservation ReserveRandom(const protocol::Properties& expected, uint8_t expectedMaxPlayers) = 0;
    // Takes a place in the room of that name: NotFound, Closed or Full when it cannot.
    virtual Reservation ReserveNamed(const std::string& name) = 0;
    // Gives back one place of the room: a player left for good, or a reserved joiner never came.
    virtual void ReleasePlace(const std::string& name) = 0;

    // ---- redirect tickets
    // Stores grant under ticket for ttlMs. A ticket is "<id>.<secret>" (see RedirectTicket.h); only
    // the id may be a lookup key, and the secret is compared without an early exit. A grant reserved at
    // an earlier recount of its room than the room's now adds its place, which that recount missed.
    virtual void IssueTicket(const std::string& ticket, const TicketGrant& grant, int64_t ttlMs) = 0;
    // The grant, once: empty when unknown, expired, redeemed already, or its secret is wrong.
    virtual std::optional<TicketGrant> RedeemTicket(const std::string& ticket) = 0;
    // Gives back the places of hostId's rooms held by tickets that expired unredeemed. Called with
    // the heartbeat by the host of the rooms.
    virtual void ReleaseExpiredTickets(const std::string& hostId) = 0;

    // ---- presence
    // The user is online on hostId, in roomName (empty: in no room).
    virtual void SetPresence(const std::string& userId, const std::string& hostId,
                             const std::string& roomName) = 0;
    // The user went offline from hostId; a presence another host set since stays.
    virtual void ClearPresence(const std::string& userId, const std::string& hostId) = 0;
    // One answer per user id, in the order asked; users of no live host are offline.
    virtual std::vector<Presence> FindPresence(const std::vector<std::string>& userIds) = 0;
    // A new login of userId on hostId, not one sent there by a redirect: the live host another login of
    // the user is present on, if any, finds the user in its next TakeDisplacedUsers.
    virtual void DisplaceUser(const std::string& userId, const std::string& hostId) = 0;
    // The users of hostId that logged in again on another host since the last call; each is told once.
    virtual std::vector<std::string> TakeDisplacedUsers(const std::string& hostId) = 0;

    // ---- reachability
    // False when this thread's last call could not reach the directory and was answered as if nothing
    // were there (no match, no room, no claim, offline): its caller tells that the directory is
    // unreachable, not that the answer was no.
    virtual bool LastCallReached() const { return true; }
    // How many outages the directory has come back from, seen from any thread of the process. A host
    // that sees it grow restores what it told the directory meanwhile, which may have been lost.
    virtual uint64_t OutagesEnded() const { return 0; }
};

}  // namespace mp::server
