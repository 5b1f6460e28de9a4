/*
 * Turns each directory operation into one script call to Redis and the reply back into directory
 * types. The public methods build a flat list of text arguments and pass it to Run, which takes
 * the calling thread's link, asks the shared probe whether Redis is up, and notes in that link
 * whether an answer came. That note has to be read on the same thread before its next call, which
 * overwrites it. Arguments and replies are matched by position alone, so a change of order here
 * needs the same change in the scripts.
 */
#include "multiplayer/server/redis/RedisRoomDirectory.h"

#include <algorithm>
#include <charconv>

#include "multiplayer/protocol/Printable.h"
#include "multiplayer/protocol/WireReader.h"
#include "multiplayer/protocol/WireWriter.h"
#include "multiplayer/server/RedirectTicket.h"

namespace mp::server {

using protocol::RoomErrorCode;

namespace {

// An upper bound: the constructor takes the smaller of this and the endpoint's retry interval, so
// 1000 becomes 250 while 100 stays 100.
constexpr int64_t kProbeIntervalMs = 250;  // how soon after Redis answers again the relays use it

std::string Flag(bool on) {
    return on ? "1" : "0";
}

// The result is binary data held in a string and may contain zero bytes, so it has to be handled
// by its length. Room properties and the filters of ReserveRandom both go through here and so get
// the same encoding.
template <class T>
std::string WireText(const T& value) {
    protocol::WireWriter writer;
    writer(value);
    const auto& bytes = writer.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

// Takes an integer reply as it is and parses a text one. Text that does not begin with a digit, or
// whose number does not fit, leaves 0, so a missing number cannot be told from a real zero.
uint64_t NumberOf(const RedisReply& reply) {
    if (reply.IsInteger()) {
        return static_cast<uint64_t>(reply.integer);
    }
    uint64_t number = 0;
    std::from_chars(reply.text.data(), reply.text.data() + reply.text.size(), number);
    return number;
}

// The reply's order is id, address, load, accepts-rooms flag, capacity. Any other count of
// elements, an empty reply included, means no host.
std::optional<DirectoryHost> HostOf(const RedisReply& reply) {
    if (reply.elements.size() != 5) {
        return std::nullopt;
    }
    const auto& f = reply.elements;
    return DirectoryHost{f[0].text, f[1].text, static_cast<uint32_t>(NumberOf(f[2])), f[3].text == "1",
                         static_cast<uint32_t>(NumberOf(f[4]))};
}

// An unknown word gives an empty result, so the caller picks the fallback; ReserveNamed takes
// NotFound.
std::optional<RoomErrorCode> CauseOf(const std::string& text) {
    if (text == "ok") {
        return RoomErrorCode::Ok;
    }
    if (text == "not-found") {
        return RoomErrorCode::NotFound;
    }
    if (text == "closed") {
        return RoomErrorCode::Closed;
    }
    if (text == "full") {
        return RoomErrorCode::Full;
    }
    return std::nullopt;
}

}  // namespace

// The probe is built from the members, not from the parameters, which have been moved from by
// then. This relies on _endpoint and _log being declared before _probe in the class.
RedisRoomDirectory::RedisRoomDirectory(RedisEndpoint endpoint, LogSink log, RedisConnection::Clock clock)
    : _endpoint(std::move(endpoint)),
      _log(std::move(log)),
      _clock(std::move(clock)),
      _probe(_endpoint, _log, std::min<int64_t>(_endpoint.retryIntervalMs, kProbeIntervalMs)) {}

// ---- hosts

HostRenewal RedisRoomDirectory::Heartbeat(const DirectoryHost& host, int64_t ttlMs) {
    // The capacity comes after the time to live here, unlike in the host replies that HostOf
    // reads, where it follows the flag directly.
    auto reply = Run(_scripts.heartbeat,
                     {host.id, host.publicAddress, std::to_string(host.load), Flag(host.acceptsRooms),
                      std::to_string(ttlMs), std::to_string(host.roomCapacity)});
    // Run is also empty after a script error, so Unreached covers that case too; LastCallReached
    // tells the two apart.
    if (!reply) {
        return HostRenewal::Unreached;
    }
    // Only the integer 2 reports a new registration; any other answer counts as a renewal.
    return reply->IsInteger() && reply->integer == 2 ? HostRenewal::Registered : HostRenewal::Renewed;
}

void RedisRoomDirectory::RemoveHost(const std::string& hostId) {
    Run(_scripts.removeHost, {hostId});
}

std::vector<DirectoryHost> RedisRoomDirectory::LiveHosts() {
    std::vector<DirectoryHost> hosts;
    if (auto reply = Run(_scripts.liveHosts, {})) {
        for (const RedisReply& entry : reply->elements) {
            // An entry of the wrong shape is skipped and the others are kept.
            if (auto host = HostOf(entry)) {
                hosts.push_back(std::move(*host));
            }
        }
    }
    return hosts;
}

std::optional<DirectoryHost> RedisRoomDirectory::LeastLoadedHost() {
    auto reply = Run(_scripts.leastLoadedHost, {});
    return reply ? HostOf(*reply) : std::nullopt;
}

std::optional<DirectoryHost> RedisRoomDirectory::FindHost(const std::string& hostId) {
    auto reply = Run(_scripts.findHost, {hostId});
    return reply ? HostOf(*reply) : std::nullopt;
}

std::map<std::string, size_t> RedisRoomDirectory::RoomsPerHost() {
    std::map<std::string, size_t> rooms;
    if (auto reply = Run(_scripts.roomsPerHost, {})) {
        // The reply is flat: host, count, host, count. Testing i + 1 keeps the count in range:
        // with five elements the pairs at 0 and 2 are read and the lone name at 4 is ignored.
        for (size_t i = 0; i + 1 < reply->elements.size(); i += 2) {
            rooms[reply->elements[i].text] = NumberOf(reply->elements[i + 1]);
        }
    }
    return rooms;
}

// ---- rooms

bool RedisRoomDirectory::ClaimRoom(const DirectoryRoom& room) {
    std::vector<std::string> args{room.name, room.hostId};
    AppendRoom(args, room, true);
    auto reply = Run(_scripts.claimRoom, std::move(args));
    // Only a positive integer is a claim. Zero, a script error and silence all answer false, so a
    // caller that must know why has to ask LastCallReached.
    return reply && reply->IsInteger() && reply->integer > 0;
}

bool RedisRoomDirectory::RestoreRoom(const DirectoryRoom& room) {
    std::vector<std::string> args{room.name, room.hostId};
    AppendRoom(args, room, true);
    auto reply = Run(_scripts.restoreRoom, std::move(args));
    return reply && reply->IsInteger() && reply->integer > 0;
}

// Sends no count of taken places, so the property pairs start one argument earlier than for a
// claim: with the key prefix as argument 1, they begin at 8 here and at 9 in ClaimRoom and
// RestoreRoom.
void RedisRoomDirectory::UpdateRoom(const DirectoryRoom& room) {
    std::vector<std::string> args{room.name, room.hostId};
    AppendRoom(args, room, false);
    Run(_scripts.updateRoom, std::move(args));
}

void RedisRoomDirectory::RemoveRoom(const std::string& name) {
    Run(_scripts.removeRoom, {name});
}

std::optional<DirectoryRoom> RedisRoomDirectory::FindRoom(const std::string& name) {
    auto reply = Run(_scripts.findRoom, {name});
    return reply ? RoomOf(reply->elements) : std::nullopt;
}

// ---- places

Reservation RedisRoomDirectory::ReserveRandom(const protocol::Properties& expected,
                                              uint8_t expectedMaxPlayers) {
    std::vector<std::string> args{std::to_string(expectedMaxPlayers)};
    // Each filter has the form AppendRoom gives a lobby property, the "p:" name and then the
    // encoded value. Both places must change together, or filters would no longer match stored
    // rooms.
    for (const auto& [key, value] : expected) {
        args.push_back("p:" + key);
        args.push_back(WireText(value));
    }
    auto reply = Run(_scripts.reserveRandom, std::move(args));
    // An empty reply has two causes. Silence becomes DirectoryUnreachable, while a script that
    // failed in Redis did reach it and falls through to NoMatch.
    if (!reply && !LastCallReached()) {
        return Reservation{RoomErrorCode::DirectoryUnreachable, {}};
    }
    std::optional<DirectoryRoom> room = reply ? RoomOf(reply->elements) : std::nullopt;
    return room ? Reservation{RoomErrorCode::Ok, std::move(*room)} : Reservation{RoomErrorCode::NoMatch, {}};
}

Reservation RedisRoomDirectory::ReserveNamed(const std::string& name) {
    auto reply = Run(_scripts.reserveNamed, {name});
    if (!reply && !LastCallReached()) {
        return Reservation{RoomErrorCode::DirectoryUnreachable, {}};
    }
    // The empty check has to come before element 0 is read below.
    if (!reply || reply->elements.empty()) {
        return Reservation{RoomErrorCode::NotFound, {}};
    }
    const RoomErrorCode code = CauseOf(reply->elements[0].text).value_or(RoomErrorCode::NotFound);
    if (code != RoomErrorCode::Ok) {
        return Reservation{code, {}};
    }
    // Element 0 was the outcome word, so the room starts at element 1: a successful reply has ten
    // elements, leaving the nine that RoomOf demands.
    std::optional<DirectoryRoom> room = RoomOf(std::span(reply->elements).subspan(1));
    return room ? Reservation{RoomErrorCode::Ok, std::move(*room)} : Reservation{RoomErrorCode::NotFound, {}};
}

void RedisRoomDirectory::ReleasePlace(const std::string& name) {
    Run(_scripts.releasePlace, {name});
}

// ---- redirect tickets

void RedisRoomDirectory::IssueTicket(const std::string& ticket, const TicketGrant& grant, int64_t ttlMs) {
    auto parts = SplitTicket(ticket);
    if (!parts) {
        return;
    }
    Run(_scripts.issueTicket, {parts->id, parts->secret, grant.userId, grant.hostId, grant.roomName,
                               std::to_string(ttlMs), std::to_string(grant.reservedAtRecount)});
}

std::optional<TicketGrant> RedisRoomDirectory::RedeemTicket(const std::string& ticket) {
    auto parts = SplitTicket(ticket);
    // A malformed ticket is refused without calling Redis, so LastCallReached still speaks of this
    // thread's previous call.
    if (!parts) {
        return std::nullopt;
    }
    auto reply = Run(_scripts.redeemTicket, {parts->id, parts->secret});
    if (!reply || reply->elements.size() != 3) {
        return std::nullopt;
    }
    const auto& f = reply->elements;
    // Only the user, host and room come back; reservedAtRecount, which IssueTicket sends, is not
    // read here and keeps its default.
    return TicketGrant{f[0].text, f[1].text, f[2].text};
}

void RedisRoomDirectory::ReleaseExpiredTickets(const std::string& hostId) {
    Run(_scripts.releaseExpiredTickets, {hostId});
}

// ---- presence

void RedisRoomDirectory::SetPresence(const std::string& userId, const std::string& hostId,
                                     const std::string& roomName) {
    Run(_scripts.setPresence, {userId, hostId, roomName});
}

void RedisRoomDirectory::ClearPresence(const std::string& userId, const std::string& hostId) {
    Run(_scripts.clearPresence, {userId, hostId});
}

std::vector<Presence> RedisRoomDirectory::FindPresence(const std::vector<std::string>& userIds) {
    std::vector<Presence> answers;
    answers.reserve(userIds.size());
    auto reply = Run(_scripts.findPresence, userIds);
    // Gives one answer per requested user, in the order asked. A missing or misshapen entry, or no
    // reply at all, makes that user offline.
    for (size_t i = 0; i < userIds.size(); ++i) {
        const bool answered = reply && i < reply->elements.size() && reply->elements[i].elements.size() == 3;
        const bool online = answered && reply->elements[i].elements[0].integer == 1;
        // The three blank replies let the next line read indexes 1 and 2 for an offline user too,
        // giving empty texts. Both branches yield a temporary vector, which the reference keeps
        // alive.
        const auto& found = online ? reply->elements[i].elements : std::vector<RedisReply>(3);
        answers.push_back(Presence{userIds[i], online, found[1].text, found[2].text});
    }
    return answers;
}

void RedisRoomDirectory::DisplaceUser(const std::string& userId, const std::string& hostId) {
    Run(_scripts.displaceUser, {userId, hostId});
}

std::vector<std::string> RedisRoomDirectory::TakeDisplacedUsers(const std::string& hostId) {
    std::vector<std::string> users;
    if (auto reply = Run(_scripts.takeDisplaced, {hostId})) {
        for (RedisReply& user : reply->elements) {
            users.push_back(std::move(user.text));
        }
    }
    return users;
}

bool RedisRoomDirectory::LastCallReached() const {
    // A thread that has made no call yet gets a fresh link here, whose flag starts as true.
    return LinkOfThisThread().lastReached;
}

// ---- helpers

// While the probe has not heard Redis again since a command went unanswered, nothing is sent: the
// caller is not held up once more by the time-outs.
std::optional<RedisReply> RedisRoomDirectory::Run(const RedisScript& script, std::vector<std::string> args) {
    ThreadLink& mine = LinkOfThisThread();
    if (!_probe.IsUp()) {
        mine.lastReached = false;
        return std::nullopt;
    }
    // A changed epoch means an outage ended since this link last tried. With 3 noted and the probe
    // at 4, the link retries at once and notes 4, so later calls skip this until the next outage.
    if (const uint64_t epoch = _probe.UpEpoch(); epoch != mine.upEpoch) {
        mine.upEpoch = epoch;
        mine.link->RetryNow();  // Redis answers again: no need to wait out this link's own retry interval
    }
    args.insert(args.begin(), kKeyPrefix);
    std::optional<RedisReply> reply = script.Run(*mine.link, args);
    // Set before the error check, because a script error is still an answer: callers can then tell
    // a failed script from an outage.
    mine.lastReached = reply.has_value();
    if (!reply) {
        // The probe is shared by all threads, so one unanswered command stops the others from
        // sending as well.
        _probe.ReportLost();
        return std::nullopt;
    }
    if (reply->IsError()) {
        Log(LogLevel::Error, "A room directory script failed in Redis: " + reply->text);
        return std::nullopt;
    }
    return reply;
}

RedisRoomDirectory::ThreadLink& RedisRoomDirectory::LinkOfThisThread() const {
    // The lock covers only the lookup and the creation. The reference stays valid after it is
    // released, since an unordered_map does not move its elements when it grows and no entry is
    // erased here.
    const std::lock_guard lock(_linksMutex);
    ThreadLink& mine = _links[std::this_thread::get_id()];
    if (!mine.link) {
        mine.link = std::make_unique<RedisConnection>(_endpoint, _log, _clock);
        // Starting at the current epoch keeps the first Run from taking a new link for one that
        // has sat through an outage.
        mine.upEpoch = _probe.UpEpoch();
    }
    return mine;
}

// props, open, visible, max, taken (withPlaces), then a field and a value per lobby property.
void RedisRoomDirectory::AppendRoom(std::vector<std::string>& args, const DirectoryRoom& room,
                                    bool withPlaces) {
    // The properties travel twice: whole in this one value, which RoomOf decodes, and one by one
    // below, in the form ReserveRandom filters by.
    args.push_back(WireText(room.lobbyProperties));
    args.push_back(Flag(room.isOpen));
    args.push_back(Flag(room.isVisible));
    args.push_back(std::to_string(room.maxPlayers));
    if (withPlaces) {
        args.push_back(std::to_string(room.placesTaken));
    }
    for (const auto& [key, value] : room.lobbyProperties) {
        args.push_back("p:" + key);
        args.push_back(WireText(value));
    }
}

// Expects name, host, properties, open, visible, max, taken, serial and recount. Any other count
// is no room, which is how an empty reply for an unknown name ends up as nullopt.
std::optional<DirectoryRoom> RedisRoomDirectory::RoomOf(std::span<const RedisReply> f) const {
    if (f.size() != 9) {
        return std::nullopt;
    }
    DirectoryRoom room;
    room.name = f[0].text;
    room.hostId = f[1].text;
    // A view into the reply's own text, not a copy, so the reply has to outlive the decoding. The
    // length comes from the string, so zero bytes inside do not cut it short.
    const auto* bytes = reinterpret_cast<const uint8_t*>(f[2].text.data());
    protocol::WireReader reader(std::span(bytes, f[2].text.size()), protocol::DecodeLimits{});
    reader(room.lobbyProperties);
    // Failure shows only after the read. The half-read room is dropped, and callers see it as not
    // found.
    if (reader.Failed()) {
        Log(LogLevel::Error, "The directory's entry of room " + room.name + " has unreadable properties");
        return std::nullopt;
    }
    room.isOpen = f[3].text == "1";
    room.isVisible = f[4].text == "1";
    room.maxPlayers = static_cast<uint8_t>(NumberOf(f[5]));
    room.placesTaken = static_cast<uint8_t>(NumberOf(f[6]));
    room.serial = NumberOf(f[7]);
    room.recount = NumberOf(f[8]);
    return room;
}

void RedisRoomDirectory::Log(LogLevel level, const std::string& line) const {
    // The sink may be empty; logging is then skipped.
    if (_log) {
        _log(level, protocol::Printable(line));  // room names come from players
    }
}

}  // namespace mp::server
