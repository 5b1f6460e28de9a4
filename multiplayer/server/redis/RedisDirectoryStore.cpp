/*
 * Turns each directory operation of one node into a Redis script or command, and the answer back
 * into the relay's own types. Most methods flatten their input into a list of strings and pass it
 * to Run, which adds the key prefix and turns a script's error into an empty optional. Room names
 * and tickets go to the connection as plain commands, so those methods build their keys
 * themselves. The store keeps no copy of the directory: between calls it holds only the node's
 * name, its time-to-live and its tools.
 */
#include "multiplayer/server/redis/RedisDirectoryStore.h"

#include <charconv>

#include "multiplayer/protocol/WireWriter.h"

namespace mp::server {

using protocol::RoomErrorCode;

namespace {

std::string Flag(bool on) {
    return on ? "1" : "0";
}

// A lobby property is matched by its wire form, so its type counts as it does in one relay.
std::string EncodeValue(const protocol::Value& value) {
    protocol::WireWriter writer;
    writer(value);
    const auto& bytes = writer.Bytes();
    // Built from the whole range, so a zero byte inside the wire form does not cut the string
    // short.
    return std::string(bytes.begin(), bytes.end());
}

// The words must match exactly. An unknown one gives an empty optional, which callers pass on as
// if Redis had not answered, rather than guess a cause.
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

// Reads the digits of the text, not the integer field. from_chars leaves count untouched when it
// cannot parse or the number does not fit, so "17" gives 17, while "" and "4294967296" both give
// 0.
uint32_t ToCount(const RedisReply& reply) {
    uint32_t count = 0;
    std::from_chars(reply.text.data(), reply.text.data() + reply.text.size(), count);
    return count;
}

}  // namespace

// The connection is kept by reference and must outlive the store.
RedisDirectoryStore::RedisDirectoryStore(RedisConnection& connection, std::string node, int64_t entryTtlMs,
                                         LogSink log)
    : _connection(connection), _node(std::move(node)), _ttlMs(entryTtlMs), _log(std::move(log)) {}

std::optional<bool> RedisDirectoryStore::Heartbeat(const std::string& address, size_t rooms, size_t players) {
    auto reply = Run(_scripts.heartbeat, {_node, address, std::to_string(_ttlMs), std::to_string(rooms),
                                          std::to_string(players)});
    if (!reply) {
        return std::nullopt;
    }
    return reply->integer == 1;
}

std::optional<std::vector<DirectoryNode>> RedisDirectoryStore::LiveNodes() {
    auto reply = Run(_scripts.liveNodes, {});
    if (!reply) {
        return std::nullopt;
    }
    std::vector<DirectoryNode> nodes;
    for (const RedisReply& entry : reply->elements) {
        // An entry without exactly four fields is skipped and the others are still listed. An
        // empty list therefore differs from an empty optional: Redis did answer.
        if (entry.elements.size() == 4) {
            nodes.push_back(DirectoryNode{entry.elements[0].text, entry.elements[1].text,
                                          ToCount(entry.elements[2]), ToCount(entry.elements[3])});
        }
    }
    return nodes;
}

bool RedisDirectoryStore::RemoveNode() {
    return Run(_scripts.removeNode, {_node}).has_value();
}

std::optional<std::string> RedisDirectoryStore::NewRoomName() {
    // INCR is atomic and counts a missing key as 0, so the first name is "room-1" and two nodes
    // asking at once get different numbers. A number is used up even if no room is created with
    // it.
    auto reply = _connection.Command({"INCR", std::string(kKeyPrefix) + "room-serial"});
    if (!reply || !reply->IsInteger()) {
        return std::nullopt;
    }
    return "room-" + std::to_string(reply->integer);
}

std::optional<RoomErrorCode> RedisDirectoryStore::CreateRoom(const DirectoryRoom& room,
                                                             const std::string& holder, int64_t holdMs) {
    // The script reads its arguments by position. The fixed ones come first, so that the property
    // pairs, whose number varies, can run to the end of the list.
    std::vector<std::string> args{room.name,
                                  _node,
                                  room.address,
                                  std::to_string(room.maxPlayers),
                                  Flag(room.isOpen),
                                  Flag(room.isVisible),
                                  std::to_string(_ttlMs),
                                  holder,
                                  std::to_string(holdMs)};
    AppendLobbyProperties(args, room.lobbyProperties);
    auto reply = Run(_scripts.createRoom, std::move(args));
    if (!reply) {
        return std::nullopt;
    }
    return reply->integer == 1 ? RoomErrorCode::Ok : RoomErrorCode::NameTaken;
}

std::optional<HeldPlace> RedisDirectoryStore::HoldRandom(const protocol::Properties& expected,
                                                         uint8_t expectedMaxPlayers,
                                                         const std::string& holder, int64_t holdMs) {
    std::vector<std::string> args{holder, std::to_string(holdMs), std::to_string(expectedMaxPlayers)};
    AppendLobbyProperties(args, expected);
    auto reply = Run(_scripts.holdRandom, std::move(args));
    if (!reply) {
        return std::nullopt;
    }
    // A match carries three texts: room, node and address. A nil answer has no elements and so
    // ends here as NoMatch, which the caller can tell from the empty optional of a failed call.
    if (reply->elements.size() != 3) {
        return HeldPlace{RoomErrorCode::NoMatch, "", "", ""};
    }
    return HeldPlace{RoomErrorCode::Ok, reply->elements[0].text, reply->elements[1].text,
                     reply->elements[2].text};
}

std::optional<HeldPlace> RedisDirectoryStore::HoldNamed(const std::string& room, const std::string& holder,
                                                        int64_t holdMs) {
    auto reply = Run(_scripts.holdNamed, {room, holder, std::to_string(holdMs)});
    // The first element holds the outcome, so an answer without elements must be turned away
    // before it is read.
    if (!reply || reply->elements.empty()) {
        return std::nullopt;
    }
    std::optional<RoomErrorCode> code = CauseOf(reply->elements[0].text);
    if (!code) {
        return std::nullopt;
    }
    if (*code != RoomErrorCode::Ok || reply->elements.size() != 3) {
        return HeldPlace{*code, room, "", ""};
    }
    return HeldPlace{RoomErrorCode::Ok, room, reply->elements[1].text, reply->elements[2].text};
}

std::optional<RoomErrorCode> RedisDirectoryStore::TakePlace(const std::string& room,
                                                            const std::string& holder, size_t takenNow) {
    auto reply = Run(_scripts.takePlace, {room, holder, std::to_string(takenNow)});
    if (!reply) {
        return std::nullopt;
    }
    return CauseOf(reply->text);
}

bool RedisDirectoryStore::SetTaken(const std::string& room, size_t taken) {
    return Run(_scripts.setTaken, {room, std::to_string(taken)}).has_value();
}

// The address and the maximum are not sent, so a change to them in the given room does not reach
// Redis by this way.
bool RedisDirectoryStore::UpdateRoom(const DirectoryRoom& room) {
    std::vector<std::string> args{room.name, Flag(room.isOpen), Flag(room.isVisible)};
    AppendLobbyProperties(args, room.lobbyProperties);
    return Run(_scripts.updateRoom, std::move(args)).has_value();
}

bool RedisDirectoryStore::RemoveRoom(const std::string& room) {
    return Run(_scripts.removeRoom, {room, _node}).has_value();
}

bool RedisDirectoryStore::SetPresence(const std::string& userId, const std::string& room) {
    return Run(_scripts.setPresence, {_node, userId, room, std::to_string(_ttlMs)}).has_value();
}

bool RedisDirectoryStore::ClearPresence(const std::string& userId) {
    return Run(_scripts.clearPresence, {_node, userId}).has_value();
}

std::optional<std::vector<protocol::FriendInfo>> RedisDirectoryStore::LookUp(
    std::span<const std::string> userIds) {
    auto reply = Run(_scripts.lookUpUsers, std::vector<std::string>(userIds.begin(), userIds.end()));
    // Answers are matched to users by position. With a different count one user's state could be
    // given to another, so the whole lookup is dropped.
    if (!reply || reply->elements.size() != userIds.size()) {
        return std::nullopt;
    }
    std::vector<protocol::FriendInfo> friends;
    friends.reserve(userIds.size());
    for (size_t i = 0; i < userIds.size(); ++i) {
        const RedisReply& entry = reply->elements[i];
        // Two elements mean online, with the room second; an entry of another size counts as
        // offline, in no room.
        const bool online = entry.elements.size() == 2;
        friends.push_back(protocol::FriendInfo{userIds[i], online, online ? entry.elements[1].text : ""});
    }
    return friends;
}

bool RedisDirectoryStore::StoreTicket(const std::string& secret, const std::string& payload, int64_t ttlMs) {
    // With NX, a secret already in use keeps its ticket and Redis answers nil instead of a status,
    // so the result is false then too.
    auto reply = _connection.Command(
        {"SET", std::string(kKeyPrefix) + "ticket:" + secret, payload, "PX", std::to_string(ttlMs), "NX"});
    return reply && reply->kind == RedisReply::Kind::Status;
}

std::optional<std::string> RedisDirectoryStore::RedeemTicket(const std::string& secret) {
    // GETDEL reads and deletes in one step; with GET and then DEL, two nodes could redeem the same
    // ticket. An unknown, used or expired secret gives nil, hence an empty optional.
    auto reply = _connection.Command({"GETDEL", std::string(kKeyPrefix) + "ticket:" + secret});
    if (!reply || !reply->IsString()) {
        return std::nullopt;
    }
    return reply->text;
}

std::optional<RedisReply> RedisDirectoryStore::Run(const RedisScript& script, std::vector<std::string> args) {
    args.insert(args.begin(), kKeyPrefix);
    std::optional<RedisReply> reply = script.Run(_connection, args);
    // An error is still a reply, so without this check the methods that only test has_value would
    // report success.
    if (reply && reply->IsError()) {
        Log(LogLevel::Error, "The room directory's script failed in Redis: " + reply->text);
        return std::nullopt;
    }
    return reply;
}

void RedisDirectoryStore::AppendLobbyProperties(std::vector<std::string>& args,
                                                const protocol::Properties& properties) const {
    for (const auto& [key, value] : properties) {
        // The "p:" keeps a property apart from the room's own fields: one named "open" travels as
        // "p:open". Rooms and random joins both encode here, so equal values compare equal.
        args.push_back("p:" + key);
        args.push_back(EncodeValue(value));
    }
}

void RedisDirectoryStore::Log(LogLevel level, const std::string& line) const {
    if (_log) {
        _log(level, line);
    }
}

}  // namespace mp::server
