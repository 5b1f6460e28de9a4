/*
 * Applies the relay's rules to its peers and rooms. A client frame passes the rate limits, is
 * decoded, looked up in the route table, checked against the peer's state and handed to its
 * handler, which changes the room and sends the outcome. Recipients are picked into the shared
 * _recipients just before SendFrame uses them, so another pick in between would redirect the
 * frame. OnPeerConnected, OnPeerFrame and Tick set _nowMs, the time the handlers work with. Kick
 * erases the peer, so a function that kicked must not use its reference again.
 */
#include "multiplayer/server/RelayCore.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

#include "multiplayer/protocol/MessageCodec.h"
#include "multiplayer/protocol/Printable.h"
#include "multiplayer/protocol/SecretCompare.h"
#include "multiplayer/protocol/UserIdentity.h"

// Sections: entry points, the dispatch table, connection and players, rooms, room traffic, objects,
// helpers.

namespace mp::server {

using namespace mp::protocol;

namespace {

// A peer's first errors within a window are logged; the rest are counted and told in one line.
constexpr uint32_t kLoggedErrorsPerWindow = 3;
constexpr int64_t kErrorWindowMs = 10000;

}  // namespace

// The user id shows once OnConnect has stored it: "peer 7" before the login, "peer 7 (ann)" after
// it.
std::string PeerName(const RelayPeer& peer) {
    return "peer " + std::to_string(peer.id) + (peer.userId.empty() ? "" : " (" + peer.userId + ")");
}

RelayCore::RelayCore(RelayLimits limits, std::string appKey, IRelayOutput& output, LogSink log,
                     RandomSource random)
    : _limits(limits),
      _random(std::move(random)),
      _appKey(std::move(appKey)),
      _output(output),
      _log(std::move(log)) {
    // Without a source from the caller, two draws of the device make the upper and the lower half
    // of a 64-bit number. The device sits in a shared pointer because std::function needs a
    // callable it can copy, and a random_device cannot be copied.
    if (!_random) {
        _random = [device = std::make_shared<std::random_device>()] {
            return (static_cast<uint64_t>((*device)()) << 32) ^ (*device)();
        };
    }
    // Comes after the default above is in place, since NewSecret draws from _random.
    _runId = NewSecret();
}

// ---- entry points

void RelayCore::OnPeerConnected(PeerId id, int64_t nowMs, std::string address) {
    _nowMs = nowMs;
    RelayPeer& peer = _peers[id];
    peer.id = id;
    peer.address = std::move(address);
    peer.connectedAtMs = nowMs;
    peer.lastHeardMs = nowMs;
    peer.rate.startMs = nowMs;
    peer.errors.startMs = nowMs;
    // The newcomer is counted already: with a maximum of 100 the 101st is entered, told why and
    // forgotten again, all through the usual Kick.
    if (_peers.size() > _limits.maxPeers) {
        Kick(peer, DisconnectCause::ServerFull, "server full");
        return;
    }
    Log(LogLevel::Debug, PeerName(peer) + " connected");
}

void RelayCore::OnPeerFrame(PeerId id, std::span<const uint8_t> frame, int64_t nowMs) {
    _nowMs = nowMs;
    auto it = _peers.find(id);
    // A kick forgets the peer at once, so frames that still arrive from it end here and are not
    // counted.
    if (it == _peers.end()) {
        return;
    }
    RelayPeer& peer = it->second;
    peer.lastHeardMs = nowMs;
    ++_stats.framesIn;
    _stats.bytesIn += frame.size();
    // Runs before decoding, so a flood is stopped without the cost of reading it. When it returns
    // false the peer has been kicked and the reference is dead.
    if (!PassesRateLimits(peer, frame.size(), nowMs)) {
        return;
    }
    std::string error;
    std::optional<Message> message = DecodeMessage(frame, _limits.decode, &error);
    if (!message) {
        ++_stats.decodeErrors;
        // True means the peer was kicked, so it must not be named in a log line any more.
        if (RefuseOtherVersion(peer, frame)) {
            return;
        }
        LogPeerError(peer, "Dropped a malformed message from " + PeerName(peer) + ": " + error);
        return;
    }
    // The position of the message in the variant is its type number, which is also its index in
    // the route table.
    const Route* route = FindRoute(static_cast<MessageType>(message->index()));
    if (route == nullptr) {
        LogPeerError(peer, "Dropped a relay-only message " +
                               std::string(MessageName(static_cast<MessageType>(message->index()))) +
                               " from " + PeerName(peer));
        return;
    }
    // A login is taken from a peer that is not logged in yet and from no other, so a second
    // ConnectRequest on the same link is dropped here.
    bool allowed = route->requires_ == Requires::Handshake   ? !peer.accepted
                   : route->requires_ == Requires::Connected ? peer.accepted
                                                             : peer.accepted && peer.room != nullptr;
    if (!allowed) {
        Log(LogLevel::Debug, "Dropped " +
                                 std::string(MessageName(static_cast<MessageType>(message->index()))) +
                                 " from " + PeerName(peer) + ": not allowed in its state");
        return;
    }
    (this->*route->handler)(peer, *message);
}

// A game of another version would otherwise wait for an answer to a login the relay cannot read.
bool RelayCore::RefuseOtherVersion(RelayPeer& peer, std::span<const uint8_t> frame) {
    const std::optional<uint16_t> version = PeekConnectVersion(frame);
    // Left to the caller as an ordinary malformed frame: one from a peer that is logged in, one
    // that shows no version, and one of the relay's own version.
    if (peer.accepted || !version || *version == kProtocolVersion) {
        return false;
    }
    Kick(peer, DisconnectCause::ProtocolMismatch,
         "protocol version " + std::to_string(*version) + " is not " + std::to_string(kProtocolVersion));
    return true;
}

// Read after every pass of the loop for /metrics: by rooms, not by a walk over every peer (a front
// with thousands of peers spent a fifth of its time here).
size_t RelayCore::PlayerCount() const {
    return _lobby.PresentPlayerCount();
}

void RelayCore::OnPeerDisconnected(PeerId id, bool closedByClient) {
    auto it = _peers.find(id);
    if (it == _peers.end()) {
        return;
    }
    Log(LogLevel::Info, PeerName(it->second) + (closedByClient ? " hung up" : " lost its link"));
    // A client that hung up gives its place in the room away at once; one that lost its link keeps
    // it for the rejoin window.
    ForgetPeer(id, !closedByClient);
}

void RelayCore::Tick(int64_t nowMs) {
    _nowMs = nowMs;
    // The silent peers are collected first, because Kick erases from the map this loop is walking.
    std::vector<PeerId> silent;
    for (auto& [id, peer] : _peers) {
        if (nowMs - peer.errors.startMs >= kErrorWindowMs) {
            SummariseErrors(peer);
        }
        // Frames of these peers may be waiting unread while the loop is behind, so their silence
        // proves nothing yet.
        if (_loopBehind) {
            continue;
        }
        // Silence counts from the last frame or from the last moment the loop was behind,
        // whichever is later. For a peer heard at 1000, a loop behind until 5000 and a time-out of
        // 10000, the kick comes after 15000, not after 11000.
        const int64_t heardMs = std::max(peer.lastHeardMs, _loopBehindAtMs);
        bool handshakeLate = !peer.accepted && nowMs - std::max(peer.connectedAtMs, _loopBehindAtMs) >
                                                   _limits.handshakeTimeoutMs;
        if (handshakeLate || nowMs - heardMs > _limits.peerTimeoutMs) {
            silent.push_back(id);
        }
    }
    for (PeerId id : silent) {
        Kick(_peers.at(id), DisconnectCause::ClientTimeout, "no message within the time-out");
    }
    // Peers that timed out just above may have become kept places, but with a full window from
    // now, so this pass does not end them.
    ExpireKeptPlaces();
    ExpireAwaitingJoiners();
    PumpReplays();
    UpdateRoomTaking(nowMs);
    HeartbeatIfDue();
}

void RelayCore::SetLoopBehind(bool behind, int64_t nowMs) {
    if (behind != _loopBehind) {
        Log(LogLevel::Info,
            behind ? "The service loop is behind: new rooms are refused and silence is not counted"
                   : "The service loop caught up");
    }
    // While the loop is behind, each call moves the mark forward, and the first call after it
    // caught up moves it once more. Later calls leave it, so the time-outs in Tick run again from
    // that moment.
    if (behind || _loopBehind) {
        _loopBehindAtMs = nowMs;
    }
    _loopBehind = behind;
    UpdateRoomTaking(nowMs);
}

void RelayCore::Shutdown() {
    // The ids are copied because Kick erases from _peers. This cause keeps no places, so the
    // players leave their rooms for good.
    std::vector<PeerId> ids;
    for (const auto& [id, peer] : _peers) {
        ids.push_back(id);
    }
    for (PeerId id : ids) {
        Kick(_peers.at(id), DisconnectCause::ServerShutdown, "server shutting down");
    }
    // The host leaves the directory last, since the kicks above still release their peers' grants
    // there.
    if (HasDirectory()) {
        _membership.directory->RemoveHost(_membership.host.id);
    }
}

// Returns false only after a kick, so the caller has to stop using the peer.
bool RelayCore::PassesRateLimits(RelayPeer& peer, size_t frameSize, int64_t nowMs) {
    if (frameSize > _limits.decode.maxMessageSize) {
        Kick(peer, DisconnectCause::KickedForLimits,
             "message of " + std::to_string(frameSize) + " bytes is over the limit");
        return false;
    }
    RateWindow& rate = peer.rate;
    // A window opens with the first frame that comes a second or more after the last one opened.
    // If it opened at 1000, a frame at 1999 still counts in it, and one at 2000 starts the next
    // with a count of 1.
    if (nowMs - rate.startMs >= 1000) {
        rate = RateWindow{nowMs, 0, 0};
    }
    ++rate.messages;
    rate.bytes += frameSize;
    if (rate.messages > _limits.maxMessagesPerSecond) {
        Kick(peer, DisconnectCause::KickedForLimits, "more messages per second than allowed");
        return false;
    }
    if (rate.bytes > _limits.maxBytesPerSecond) {
        Kick(peer, DisconnectCause::KickedForLimits, "more bytes per second than allowed");
        return false;
    }
    return true;
}

// ---- the dispatch table: every client message, the state it needs and its handler

const RelayCore::Route* RelayCore::FindRoute(MessageType type) {
    // Indexed by message type: a new client message needs its entry at the position of its type,
    // along with the state it requires.
    static constexpr std::array<Route, kFirstRelayMessage> kRoutes = {{
        {Requires::Handshake, &RelayCore::Call<ConnectRequest, &RelayCore::OnConnect>},
        {Requires::Connected, &RelayCore::Call<Ping, &RelayCore::OnPing>},
        {Requires::Connected, &RelayCore::Call<SetNickName, &RelayCore::OnSetNickName>},
        {Requires::Connected, &RelayCore::Call<SetPlayerProperties, &RelayCore::OnSetPlayerProperties>},
        {Requires::Connected, &RelayCore::Call<JoinRandomRoom, &RelayCore::OnJoinRandom>},
        {Requires::Connected, &RelayCore::Call<CreateRoom, &RelayCore::OnCreateRoom>},
        {Requires::Connected, &RelayCore::Call<JoinRoom, &RelayCore::OnJoinRoom>},
        {Requires::InRoom, &RelayCore::Call<LeaveRoom, &RelayCore::OnLeaveRoom>},
        {Requires::InRoom, &RelayCore::Call<RaiseEvent, &RelayCore::OnRaiseEvent>},
        {Requires::InRoom, &RelayCore::Call<SetRoomProperties, &RelayCore::OnSetRoomProperties>},
        {Requires::Connected, &RelayCore::Call<FindFriends, &RelayCore::OnFindFriends>},
        {Requires::InRoom, &RelayCore::Call<Instantiate, &RelayCore::OnInstantiate>},
        {Requires::InRoom, &RelayCore::Call<Destroy, &RelayCore::OnDestroy>},
        {Requires::InRoom, &RelayCore::Call<RpcCall, &RelayCore::OnRpc>},
        {Requires::InRoom, &RelayCore::Call<SendObjectState, &RelayCore::OnObjectState>},
        {Requires::InRoom, &RelayCore::Call<SendVoice, &RelayCore::OnVoice>},
        {Requires::Connected, &RelayCore::Call<RejoinRoom, &RelayCore::OnRejoinRoom>},
    }};
    // The asserts pin the first and the last type; the order between them has to be kept by hand.
    static_assert(TypeOf<ConnectRequest>() == 0 && TypeOf<RejoinRoom>() == kFirstRelayMessage - 1,
                  "the table follows the order of the client messages");
    // A type that only the relay sends has no entry, and reading the table with it would run past
    // the end.
    return IsClientMessage(type) ? &kRoutes[type] : nullptr;
}

// ---- connection and players

void RelayCore::OnConnect(RelayPeer& peer, ConnectRequest& m) {
    // The checks run from the cheapest question to the ones that touch other players. A failed one
    // kicks, which destroys the peer, so it has to return straight away.
    if (m.protocolVersion != kProtocolVersion) {
        Kick(peer, DisconnectCause::ProtocolMismatch,
             "protocol version " + std::to_string(m.protocolVersion) + " is not " +
                 std::to_string(kProtocolVersion));
        return;
    }
    // A relay set up without a key asks for none.
    if (!_appKey.empty() && !SameSecret(m.appKey, _appKey)) {
        Kick(peer, DisconnectCause::InvalidAppKey, "invalid application key");
        return;
    }
    if (m.userId.empty() || m.userId.size() > _limits.maxUserIdLength) {
        Kick(peer, DisconnectCause::ProtocolMismatch, "user id empty or too long");
        return;
    }
    // Before anything else looks at the id: a login that cannot prove it touches nobody.
    if (!ProvesUserId(m.userId, m.userSecret)) {
        Kick(peer, DisconnectCause::UserIdNotProven, "the user id does not belong to the login's secret");
        return;
    }
    if (!m.redirectTicket.empty() && !RedeemLoginTicket(peer, m)) {
        return;
    }
    if (auto previous = _peerByUserId.find(m.userId); previous != _peerByUserId.end()) {
        RelayPeer& holder = _peers.at(previous->second);
        if (!MayTakeOver(holder, m)) {
            Kick(peer, DisconnectCause::DuplicateUserId, "the user id is logged in already");
            return;
        }
        // The holder's place is kept: the newcomer takes it back with its ticket.
        Kick(holder, DisconnectCause::DuplicateUserId, "the user id connected again");
    }
    peer.accepted = true;
    peer.userId = m.userId;
    // From here the id leads to this connection. ForgetPeer removes the entry only while it still
    // names the peer that goes, so a late farewell of an older one does no harm.
    _peerByUserId[peer.userId] = peer.id;
    Log(LogLevel::Info, PeerName(peer) + " logged in");
    DisplaceOtherLogins(peer, m);
    PublishPresence(peer);
    Send(peer.id, ConnectAccepted{kProtocolVersion, peer.userId, _nowMs, _runId});
}

void RelayCore::OnPing(RelayPeer& peer, Ping& m) {
    Send(peer.id, Pong{m.clientTimeMs, _nowMs});
}

void RelayCore::OnSetNickName(RelayPeer& peer, SetNickName& m) {
    // The name is measured together with the properties the player already has, so a long name can
    // be refused because of them.
    if (!FitsPlayerRecord(m.nickName, peer.profile.properties)) {
        Refuse(peer, TypeOf<SetNickName>(), RefusalCause::PropertiesTooLarge, _limits.maxPlayerPropertyBytes);
        return;
    }
    peer.profile.nickName = std::move(m.nickName);
    if (peer.room != nullptr) {
        PickAll(*peer.room);
        // The empty property list says that no property changed. Players who join later read the
        // new name from the profile through RecordOf.
        SendFrame(_recipients, EncodeMessage(PlayerPropertiesChanged{peer.actor, peer.profile.nickName, {}}));
    }
}

void RelayCore::OnSetPlayerProperties(RelayPeer& peer, SetPlayerProperties& m) {
    // The merge works on a copy and is judged as a whole: if the result is too large, the profile
    // stays as it was and nobody is told of a change.
    if (!MergeProperties(peer.profile.properties, m.properties, [&](const Properties& merged) {
            return FitsPlayerRecord(peer.profile.nickName, merged);
        })) {
        Refuse(peer, TypeOf<SetPlayerProperties>(), RefusalCause::PropertiesTooLarge,
               _limits.maxPlayerPropertyBytes);
        return;
    }
    if (peer.room != nullptr) {
        PickAll(*peer.room);
        // The changes are sent, not the merged result, so the nulls go out as well and tell the
        // receivers which keys to remove.
        SendFrame(_recipients, EncodeMessage(PlayerPropertiesChanged{peer.actor, peer.profile.nickName,
                                                                     std::move(m.properties)}));
    }
}

void RelayCore::OnFindFriends(RelayPeer& peer, FindFriends& m) {
    if (HasDirectory()) {
        AnswerFriendsFromDirectory(peer, m);
        return;
    }
    FriendsList answer;
    answer.friends.reserve(m.userIds.size());
    for (std::string& userId : m.userIds) {
        // The answer keeps the order of the question, with one entry per id asked. An id nobody is
        // logged in with stays offline with an empty room name.
        FriendInfo info{std::move(userId), false, ""};
        if (auto it = _peerByUserId.find(info.userId); it != _peerByUserId.end()) {
            const RelayPeer& other = _peers.at(it->second);
            info.isOnline = true;
            info.roomName = other.room != nullptr ? other.room->name : "";
        }
        answer.friends.push_back(std::move(info));
    }
    Send(peer.id, answer);
}

// Ends a connection from the relay's side. The notice is sent before the link is closed, as it
// could not follow afterwards, and the peer is forgotten last. The reference passed in is dead on
// return.
void RelayCore::Kick(RelayPeer& peer, DisconnectCause cause, const std::string& why) {
    ++_stats.kicks[static_cast<std::size_t>(cause)];
    Log(cause == DisconnectCause::ServerShutdown ? LogLevel::Debug : LogLevel::Info,
        "Disconnecting " + PeerName(peer) + ": " + std::string(DisconnectCauseName(cause)) + ", " + why);
    PeerId id = peer.id;
    if (_kickListener) {
        _kickListener(id, cause);
    }
    _replays.erase(id);  // the notice must not wait behind a replay
    Send(id, DisconnectNotice{cause, why});
    _output.Disconnect(id);
    // A silent link may come back, and a second login of the user may take the place with its ticket.
    ForgetPeer(id, cause == DisconnectCause::ClientTimeout || cause == DisconnectCause::DuplicateUserId);
}

void RelayCore::ForgetPeer(PeerId id, bool keepPlace) {
    RelayPeer& peer = _peers.at(id);
    // Errors that were counted but not yet told are logged now, because the counts go with the
    // peer.
    SummariseErrors(peer);
    _replays.erase(id);
    if (peer.room != nullptr) {
        // A rejoin window of 0 turns kept places off: a lost link then counts as leaving.
        if (keepPlace && _limits.rejoinWindowMs > 0) {
            KeepPlace(peer);
        } else {
            LeaveCurrentRoom(peer);
        }
    }
    if (HasDirectory()) {
        ReleaseGrant(peer);
    }
    if (peer.accepted) {
        auto it = _peerByUserId.find(peer.userId);
        // A newer login of the same user may hold the entry by now; then the entry and the
        // presence are that login's and stay.
        if (it != _peerByUserId.end() && it->second == id) {
            _peerByUserId.erase(it);
            ForgetPresence(peer);
        }
    }
    // Comes last, since the steps above still read the peer.
    _peers.erase(id);
}

// ---- rooms

bool RelayCore::CanStartRoomOperation(RelayPeer& peer, RoomOperation operation) {
    // A peer is in one room at a time and has to leave it before it creates, joins or rejoins
    // another. When this returns false the client has its answer already.
    if (peer.room != nullptr) {
        FailRoomOperation(peer, operation, RoomErrorCode::NotReady);
        return false;
    }
    return true;
}

void RelayCore::FailRoomOperation(RelayPeer& peer, RoomOperation operation, RoomErrorCode code) {
    Send(peer.id, RoomOperationFailed{operation, code, std::string(RoomErrorCodeName(code))});
}

void RelayCore::OnJoinRandom(RelayPeer& peer, JoinRandomRoom& m) {
    if (!CanStartRoomOperation(peer, RoomOperation::JoinRandom)) {
        return;
    }
    if (HasDirectory()) {
        JoinRandomThroughDirectory(peer, m);
        return;
    }
    Room* room = _lobby.FindRandom(m.expectedProperties, m.expectedMaxPlayers);
    if (room == nullptr) {
        FailRoomOperation(peer, RoomOperation::JoinRandom, RoomErrorCode::NoMatch);
        return;
    }
    EnterRoom(peer, *room, std::move(m.profile), false);
}

void RelayCore::OnCreateRoom(RelayPeer& peer, CreateRoom& m) {
    if (!CanStartRoomOperation(peer, RoomOperation::Create)) {
        return;
    }
    RoomOptions& options = m.options;
    // 0 asks for the largest room the relay allows. It is filled in before the checks and before
    // the directory path, so both see the real number.
    if (options.maxPlayers == 0) {
        options.maxPlayers = _limits.maxPlayersPerRoom;
    }
    RoomErrorCode code = RoomErrorCode::Ok;
    // These checks hold with and without a directory. The ones further down, on name, room count,
    // load and address, are made here only for a relay that works alone.
    if (options.maxPlayers > _limits.maxPlayersPerRoom || m.name.size() > _limits.maxRoomNameLength ||
        !FitsRoomProperties(options.properties)) {
        code = RoomErrorCode::InvalidOptions;
    } else if (HasDirectory()) {
        CreateThroughDirectory(peer, m);
        // The directory path sends its own answer, so the shared ending below must not run.
        return;
    } else if (_lobby.FindByName(m.name) != nullptr) {
        code = RoomErrorCode::NameTaken;
    } else if (_lobby.RoomCount() >= _limits.maxRooms) {
        code = RoomErrorCode::RoomLimit;
    } else if (!TakesNewRooms()) {
        code = RoomErrorCode::ServerFull;  // the rooms already here are served first
    } else if (!peer.address.empty() && RoomsCreatedFrom(peer.address) >= _limits.maxRoomsPerAddress) {
        code = RoomErrorCode::AddressRoomLimit;
    }
    if (code != RoomErrorCode::Ok) {
        FailRoomOperation(peer, RoomOperation::Create, code);
        return;
    }
    // An empty name gets this far because no room is stored under one; the lobby then makes up a
    // name. m.name is moved away here, so the lines below use room.name.
    Room& room = _lobby.CreateRoom(std::move(m.name), std::move(options));
    NoteRoomOpened();
    room.creatorAddress = peer.address;
    Log(LogLevel::Info, "Room " + room.name + " created by " + PeerName(peer));
    EnterRoom(peer, room, std::move(m.profile), true);
}

void RelayCore::OnJoinRoom(RelayPeer& peer, JoinRoom& m) {
    if (!CanStartRoomOperation(peer, RoomOperation::Join)) {
        return;
    }
    if (HasDirectory()) {
        JoinThroughDirectory(peer, m);
        return;
    }
    Room* room = _lobby.FindByName(m.name);
    // The first reason that applies is reported, so a room both closed and full answers Closed.
    // Visibility is not asked: a hidden room can still be joined by its name.
    RoomErrorCode code = room == nullptr         ? RoomErrorCode::NotFound
                         : !room->options.isOpen ? RoomErrorCode::Closed
                         : room->IsFull()        ? RoomErrorCode::Full
                                                 : RoomErrorCode::Ok;
    if (code != RoomErrorCode::Ok) {
        FailRoomOperation(peer, RoomOperation::Join, code);
        return;
    }
    EnterRoom(peer, *room, std::move(m.profile), false);
}

void RelayCore::OnLeaveRoom(RelayPeer& peer, LeaveRoom&) {
    FinishReplay(peer.id);  // what was held for the leaver goes before its RoomLeft
    LeaveCurrentRoom(peer);
    // Sent after the leaving is done, so the client may ask for another room as soon as it reads
    // this.
    Send(peer.id, RoomLeft{});
}

// Seats a peer that is in no room and for which the caller found space. The joiner gets RoomJoined
// before its replay starts, because during a replay SendFrame may hold frames back for it. The
// others get PlayerJoined without the joiner's copy, since it finds itself in the snapshot.
void RelayCore::EnterRoom(RelayPeer& peer, Room& room, PlayerProfile profile, bool created) {
    // A profile that is too large does not keep the player out: the properties are given up first,
    // then the name if it is too long by itself.
    if (!FitsPlayerRecord(profile.nickName, profile.properties)) {
        profile.properties.clear();  // the name stays when it fits alone
        if (!FitsPlayerRecord(profile.nickName, profile.properties)) {
            profile.nickName.clear();
        }
        Log(LogLevel::Error,
            "Dropped the properties of " + PeerName(peer) + " on entering a room: too large");
    }
    peer.profile = std::move(profile);
    peer.room = &room;
    peer.actor = room.nextActor++;
    // The ticket is what OnRejoinRoom asks for after a lost link. With no rejoin window it stays
    // empty, and PlaceFor accepts no empty ticket.
    peer.rejoinTicket = _limits.rejoinWindowMs > 0 ? NewSecret() : "";
    // Has to come before the snapshot below, which lists the players from members and should
    // include the joiner.
    room.members.emplace(peer.actor, peer.id);
    room.shares.Join(peer.actor);
    if (created) {
        room.masterActor = peer.actor;
    }
    Send(peer.id, RoomJoined{created,
                             peer.actor,
                             SnapshotFor(room, peer),
                             false,
                             peer.rejoinTicket,
                             _limits.rejoinWindowMs,
                             {}});
    PickAll(room, peer.actor);
    SendFrame(_recipients, EncodeMessage(PlayerJoined{RecordOf(peer, room, false)}));
    ReplayRoomTo(peer, room, true);
    PublishPresence(peer);
}

// A joiner learns the room's scene, then its cached events, objects and buffered calls, each in the
// order they happened, before anything sent after the join; a large replay takes several ticks.
void RelayCore::ReplayRoomTo(const RelayPeer& peer, const Room& room, bool withScene) {
    auto scene = room.options.properties.find(kSceneProperty);
    // A scene property that is missing or not an integer is passed over, and the joiner goes
    // straight to the replay.
    if (withScene && scene != room.options.properties.end() && scene->second.IsInt()) {
        Send(peer.id, LoadScene{scene->second.AsInt()});
    }
    StartReplay(peer, room);
}

void RelayCore::LeaveCurrentRoom(RelayPeer& peer) {
    Room& room = *peer.room;
    int32_t actor = peer.actor;
    room.members.erase(actor);
    // Cleared before RemoveActor, which destroys the room when this was its last player and would
    // leave the pointer dangling. The presence published below then shows no room.
    peer.room = nullptr;
    peer.actor = 0;
    peer.rejoinTicket.clear();
    RemoveActor(room, actor);
    PublishPresence(peer);
}

// Clears up after an actor the caller has already taken out of members or away. The room may be
// destroyed on return, so callers must not touch it without knowing that it was not empty.
void RelayCore::RemoveActor(Room& room, int32_t actor) {
    ForgetPlace(room);
    if (room.IsEmpty()) {
        Log(LogLevel::Info, "Room " + room.name + " removed: empty");
        _lobby.RemoveRoom(room);
        return;
    }
    // The traces go before the farewell, so the others hear that the leaver's objects are gone,
    // then that the player left, and then who the new master is.
    if (room.options.cleanupCacheOnLeave) {
        RemoveLeaversTraces(room, actor);
    }
    room.shares.Leave(actor);
    TrimRoomShare(room);
    PickAll(room);
    SendFrame(_recipients, EncodeMessage(PlayerLeft{actor}));
    HandMasterOnIfGone(room);
}

// The master is the lowest present actor once the master is gone or away; with nobody present it stays.
void RelayCore::HandMasterOnIfGone(Room& room) {
    if (room.members.contains(room.masterActor) || room.members.empty()) {
        return;
    }
    // If master 3 goes while 5 and 8 are present, 5 takes over.
    room.masterActor = room.members.begin()->first;
    PickAll(room);
    SendFrame(_recipients, EncodeMessage(MasterChanged{room.masterActor}));
}

// ---- kept places

void RelayCore::KeepPlace(RelayPeer& peer) {
    // Moves the actor from members to away. Its number, profile and ticket are kept, and its
    // objects, events and calls stay in the room until the player returns or ExpireKeptPlaces
    // gives the place up.
    Room& room = *peer.room;
    const int32_t actor = peer.actor;
    room.members.erase(actor);
    _replays.erase(peer.id);
    // Has to copy from the peer before the fields below are cleared. With a window of 60000, a
    // link lost at 50000 keeps its place until 110000.
    room.away[actor] =
        AwayPlayer{peer.userId, peer.profile, peer.rejoinTicket, _nowMs + _limits.rejoinWindowMs};
    peer.room = nullptr;
    peer.actor = 0;
    Log(LogLevel::Info, PeerName(peer) + " is away from room " + room.name + "; its place is kept");
    PickAll(room);
    SendFrame(_recipients, EncodeMessage(PlayerAwayChanged{actor, true}));
    // The role is handed on even though the player may return, and a former master does not get it
    // back while the new one is present.
    HandMasterOnIfGone(room);
}

// The one place that decides whether a second login of a user id may take over the connection of the
// first (and so its place in a room). A login gets here only with the secret of its id, so a second
// login of the id is the same installation coming back: it may.
bool RelayCore::MayTakeOver(const RelayPeer& holder, const ConnectRequest& login) const {
    // OnConnect looks the holder up by the id of the login, so its call gets a yes. A stricter
    // rule needs a change only here, since OnConnect already handles a no.
    return holder.userId == login.userId;
}

// The ticket of the join, for the same user id.
int32_t RelayCore::PlaceFor(const Room& room, const RelayPeer& peer, const std::string& ticket) const {
    for (const auto& [actor, place] : room.away) {
        // The user id alone is not enough: the ticket from the last RoomJoined has to match too,
        // and an empty one matches nothing.
        if (place.userId == peer.userId && !ticket.empty() && SameSecret(place.ticket, ticket)) {
            return actor;
        }
    }
    // 0 stands for no actor, as it does in RelayPeer::actor outside a room.
    return 0;
}

void RelayCore::OnRejoinRoom(RelayPeer& peer, RejoinRoom& m) {
    if (!CanStartRoomOperation(peer, RoomOperation::Rejoin)) {
        return;
    }
    // Looks in this relay's own lobby without asking the directory, because a kept place exists
    // only in the room object itself.
    Room* room = _lobby.FindByName(m.name);
    const int32_t actor = room != nullptr ? PlaceFor(*room, peer, m.ticket) : 0;
    if (actor == 0) {
        Log(LogLevel::Info, PeerName(peer) + " has no kept place in room " + m.name);
        FailRoomOperation(peer, RoomOperation::Rejoin,
                          room == nullptr ? RoomErrorCode::NotFound : RoomErrorCode::PlaceGone);
        return;
    }
    // The actor must not be in away and members at once, or the snapshot would list it twice.
    room->away.erase(actor);
    // A profile that is too large is ignored, and the connection keeps the one it has.
    if (FitsPlayerRecord(m.profile.nickName, m.profile.properties)) {
        peer.profile = std::move(m.profile);
    }
    peer.room = room;
    peer.actor = actor;
    // The old ticket went with the kept place, so a ticket is good for one return.
    peer.rejoinTicket = NewSecret();
    room->members.emplace(actor, peer.id);
    // Asked after the rejoiner is back in members, so a master who returns to a room where nobody
    // was present is simply still the master and no change is announced.
    const bool takesMaster = !room->members.contains(room->masterActor);
    if (takesMaster) {
        room->masterActor = actor;  // everybody else was away
    }
    Log(LogLevel::Info, PeerName(peer) + " took back its place in room " + room->name);
    RoomJoined joined{false, actor, SnapshotFor(*room, peer), true, peer.rejoinTicket, _limits.rejoinWindowMs,
                      {}};
    // Lists the objects the room holds now. A view the client still shows but does not find here
    // was removed while it was away.
    for (const auto& [viewId, object] : room->objects) {
        joined.roomViewIds.push_back(viewId);
    }
    Send(peer.id, joined);
    PickAll(*room, actor);
    SendFrame(_recipients, EncodeMessage(PlayerAwayChanged{actor, false}));
    if (takesMaster) {
        // Goes to the recipients picked above; the rejoiner reads the master from its snapshot.
        SendFrame(_recipients, EncodeMessage(MasterChanged{room->masterActor}));
    }
    // The rejoiner still has the scene; it needs what the room holds now to set its copy right.
    ReplayRoomTo(peer, *room, false);
    PublishPresence(peer);
}

void RelayCore::ExpireKeptPlaces() {
    // Rooms() returns a list of its own, so removing a room in the loop does not disturb the walk.
    for (Room* room : _lobby.Rooms()) {
        std::vector<int32_t> expired;
        for (const auto& [actor, place] : room->away) {
            if (_nowMs >= place.untilMs) {
                expired.push_back(actor);
            }
        }
        for (int32_t actor : expired) {
            Log(LogLevel::Info,
                "The kept place of actor " + std::to_string(actor) + " in room " + room->name + " expired");
            room->away.erase(actor);
            // Read before RemoveActor, which destroys an empty room; afterwards the pointer could
            // not be asked.
            const bool wasLast = room->IsEmpty();
            RemoveActor(*room, actor);
            if (wasLast) {
                break;  // the room went with its last player
            }
        }
    }
}

std::string RelayCore::NewSecret() {
    // Two 64-bit draws as 16 hex digits each, plus the closing zero. The padding keeps the length
    // at 32 whatever is drawn: 255 becomes 00000000000000ff.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(_random()),
                  static_cast<unsigned long long>(_random()));
    return text;
}

void RelayCore::RemoveLeaversTraces(Room& room, int32_t actor) {
    // Events cached in another mode than AddToRoomCache outlive their sender. Whatever is dropped
    // is taken off the share by its stored size, the amount it was added with.
    std::erase_if(room.cache, [&](const CachedEvent& e) {
        const bool goes = e.senderActor == actor && e.caching == EventCaching::AddToRoomCache;
        if (goes) {
            room.shares.Remove(actor, ReplayKind::Event, e.frame.size());
        }
        return goes;
    });
    std::erase_if(room.bufferedRpcs, [&](const BufferedRpc& rpc) {
        if (rpc.senderActor == actor) {
            room.shares.Remove(actor, ReplayKind::Call, rpc.frame.size());
        }
        return rpc.senderActor == actor;
    });
    // The ids are collected first, because RemoveObject erases from the map being walked. Room
    // objects are left out: they belong to the room, whoever made them.
    std::vector<int32_t> owned;
    for (const auto& [viewId, object] : room.objects) {
        if (!object.roomObject && object.ownerActor == actor) {
            owned.push_back(viewId);
        }
    }
    for (int32_t viewId : owned) {
        RemoveObject(room, viewId);
    }
}

void RelayCore::RemoveObject(Room& room, int32_t viewId) {
    room.objects.erase(viewId);
    room.shares.RemoveObject(viewId);
    // A call kept for a view that is gone would be replayed to joiners who do not have the object.
    // Its sender may be somebody else, or have left already, so HolderOf names the share to take
    // it off.
    std::erase_if(room.bufferedRpcs, [&](const BufferedRpc& rpc) {
        if (rpc.viewId == viewId) {
            room.shares.Remove(room.shares.HolderOf(rpc.senderActor), ReplayKind::Call, rpc.frame.size());
        }
        return rpc.viewId == viewId;
    });
    PickAll(room);
    SendFrame(_recipients, EncodeMessage(ObjectRemoved{viewId}));
}

PlayerRecord RelayCore::RecordOf(const RelayPeer& player, const Room& room, bool forSelf) const {
    // Other players see the user id only where the room publishes it; a player finds its own in
    // the snapshot either way.
    bool showUserId = forSelf || room.options.publishUserId;
    return PlayerRecord{player.actor, showUserId ? player.userId : "", player.profile.nickName,
                        player.profile.properties, false};
}

RoomSnapshot RelayCore::SnapshotFor(const Room& room, const RelayPeer& viewer) const {
    RoomSnapshot snapshot{room.name,
                          room.options.maxPlayers,
                          room.options.properties,
                          room.options.isOpen,
                          room.options.isVisible,
                          room.masterActor,
                          {}};
    for (const auto& [actor, id] : room.members) {
        snapshot.players.push_back(RecordOf(_peers.at(id), room, id == viewer.id));
    }
    for (const auto& [actor, place] : room.away) {
        snapshot.players.push_back(PlayerRecord{actor, room.options.publishUserId ? place.userId : "",
                                                place.profile.nickName, place.profile.properties, true});
    }
    // Present and away players were added one group after the other. With 1 and 4 present and 2
    // away, the client gets 1, 2, 4.
    std::sort(snapshot.players.begin(), snapshot.players.end(),
              [](const PlayerRecord& a, const PlayerRecord& b) { return a.actorNumber < b.actorNumber; });
    return snapshot;
}

bool RelayCore::MergeProperties(Properties& target, const Properties& changes,
                                const std::function<bool(const Properties&)>& fits) const {
    Properties merged = target;
    // A null removes its key: {a: 1, b: 2} changed by {a: null, c: 3} becomes {b: 2, c: 3}. The
    // limit is asked about this result, so a change may add as much as it removes even when the
    // target is nearly full.
    for (const auto& [key, value] : changes) {
        if (value.IsNull()) {
            merged.erase(key);
        } else {
            merged.insert_or_assign(key, value);
        }
    }
    if (!fits(merged)) {
        return false;
    }
    target = std::move(merged);
    return true;
}

void RelayCore::OnSetRoomProperties(RelayPeer& peer, SetRoomProperties& m) {
    Room& room = *peer.room;
    if (peer.actor != room.masterActor) {
        // The scene and what random joins filter on decide who ends up where: the master's alone.
        const auto& lobbyKeys = room.options.lobbyProperties;
        // Only the reserved entries are taken out; the rest of the same message still counts.
        std::erase_if(m.properties, [&](const auto& entry) {
            const bool reserved =
                entry.first == kSceneProperty ||
                std::find(lobbyKeys.begin(), lobbyKeys.end(), entry.first) != lobbyKeys.end();
            if (reserved) {
                ++_stats.wrongSenderDropped;
                LogPeerError(peer, "Dropped the room property " + entry.first + " from " + PeerName(peer) +
                                       ": not the master client");
            }
            return reserved;
        });
    }
    // Looked up after the erasure above, which may have removed the entry, and before the
    // properties are moved away below.
    auto scene = m.properties.find(kSceneProperty);
    if (m.properties.empty()) {
        return;
    }
    if (!MergeProperties(room.options.properties, m.properties,
                         [this](const Properties& merged) { return FitsRoomProperties(merged); })) {
        Refuse(peer, TypeOf<SetRoomProperties>(), RefusalCause::PropertiesTooLarge,
               _limits.maxRoomPropertyBytes);
        return;
    }
    PickAll(room);
    // The iterator points into m.properties, so the scene has to be read before they are moved
    // into the broadcast.
    std::optional<int32_t> sceneIndex = scene != m.properties.end() ? scene->second.GetInt() : std::nullopt;
    const auto& lobbyKeys = room.options.lobbyProperties;
    // The directory entry holds lobby properties, so it is published again only when one of those
    // is among the changes.
    if (std::any_of(lobbyKeys.begin(), lobbyKeys.end(),
                    [&](const auto& key) { return m.properties.contains(key); })) {
        PublishRoom(room);
    }
    SendFrame(_recipients, EncodeMessage(RoomPropertiesChanged{std::move(m.properties)}));
    if (sceneIndex) {
        // The sender is left out because it asked for the scene itself. Only a master gets here
        // with one, as it was stripped from other senders above.
        PickAll(room, peer.actor);
        SendFrame(_recipients, EncodeMessage(LoadScene{*sceneIndex}));
    }
}

// ---- room traffic

// A flooding player's chat lines reach nobody; they alone are told, with the time left.
bool RelayCore::PassesChatLimit(RelayPeer& peer, uint8_t code) {
    // Events with another code are not chat and pass. A burst of 0 lines turns the limit off.
    if (code != _limits.chatEventCode || _limits.chatBurstLines == 0) {
        return true;
    }
    auto& times = peer.chatTimesMs;
    while (!times.empty() && _nowMs - times.front() >= _limits.chatBurstWindowMs) {
        times.pop_front();
    }
    // With 5 lines allowed in the window, five pass and the sixth starts the mute. The list is
    // cleared so that the player starts with a full allowance once the mute is over.
    if (_nowMs >= peer.chatMutedUntilMs && times.size() >= _limits.chatBurstLines) {
        peer.chatMutedUntilMs = _nowMs + _limits.chatMuteMs;
        times.clear();
        Log(LogLevel::Info, PeerName(peer) + " sent chat too fast: muted for " +
                                std::to_string(_limits.chatMuteMs / 1000) + " s");
    }
    // A line refused here is not added to the times, so trying again does not prolong the mute.
    // With a mute of 10000, a line sent 4000 after its start is told 6000.
    if (_nowMs < peer.chatMutedUntilMs) {
        Send(peer.id, EventRefused{code, static_cast<int32_t>(peer.chatMutedUntilMs - _nowMs)});
        return false;
    }
    times.push_back(_nowMs);
    return true;
}

void RelayCore::OnRaiseEvent(RelayPeer& peer, RaiseEvent& m) {
    if (!PassesChatLimit(peer, m.code)) {
        return;
    }
    Room& room = *peer.room;
    EventDelivery delivery{m.code, std::move(m.content), peer.actor};
    const std::vector<uint8_t> frame = EncodeMessage(delivery);
    // Checked before anything is sent: an event the room cannot keep reaches nobody, so those
    // present and those who join later do not end up with different histories.
    if (m.caching != EventCaching::None &&
        !WithinShare(peer, room, peer.actor, ReplayKind::Event, frame.size(), TypeOf<RaiseEvent>())) {
        return;
    }
    PickRecipients(room, peer.actor, m.receivers, m.targetActors);
    SendFrame(_recipients, frame);
    if (m.caching != EventCaching::None) {
        // The kept copy is encoded again because it carries fromCache. Its own size is the one
        // added to the share, so that removing it later takes off the same amount.
        delivery.fromCache = true;
        // The sequence is drawn from the same counter as that of buffered calls, which gives both
        // one common order.
        room.cache.push_back(
            CachedEvent{peer.actor, m.caching, EncodeMessage(delivery), room.nextSequence++});
        room.shares.Add(peer.actor, ReplayKind::Event, room.cache.back().frame.size());
    }
}

void RelayCore::OnVoice(RelayPeer& peer, SendVoice& m) {
    // The group counts only when no targets are named. Voice is passed on and not kept, so joiners
    // hear nothing from before they came.
    PickRecipients(*peer.room, peer.actor, ReceiverGroup::Others, m.targetActors);
    SendFrame(_recipients, EncodeMessage(VoiceDelivery{peer.actor, std::move(m.frame)}), Channel::Voice);
}

// ---- objects

void RelayCore::OnInstantiate(RelayPeer& peer, Instantiate& m) {
    Room& room = *peer.room;
    if (m.roomObject && peer.actor != room.masterActor) {
        ++_stats.wrongSenderDropped;
        LogPeerError(peer, "Dropped a room object from " + PeerName(peer) + ": not the master client");
        return;
    }
    // The object is stored and shown to later joiners too, so an unusable placement is stopped
    // before it gets into the room.
    if (!IsUsable(m.position) || !IsUsable(m.rotation)) {
        Log(LogLevel::Error,
            "Dropped an object from " + PeerName(peer) + ": its position or rotation is unusable");
        return;
    }
    // The next view id is read here but used up only after the share check, so a refused object
    // costs no number. Owner 0 marks an object of the room.
    ObjectCreated object{room.nextViewId,
                         m.roomObject ? 0 : peer.actor,
                         std::move(m.templateName),
                         m.position,
                         m.rotation,
                         std::move(m.data),
                         m.roomObject,
                         peer.actor};
    const std::vector<uint8_t> frame = EncodeMessage(object);
    // The master's room objects count against the room's own share, not the master's.
    if (!WithinShare(peer, room, room.shares.HolderOf(object.ownerActor), ReplayKind::Object, frame.size(),
                     TypeOf<Instantiate>())) {
        return;
    }
    const int32_t viewId = room.nextViewId++;
    room.shares.AddObject(viewId, object.ownerActor, frame.size());
    room.objects.emplace(viewId, std::move(object));
    // The creator is among the recipients, because this message is where it learns the view id.
    PickAll(room);
    SendFrame(_recipients, frame);
}

void RelayCore::OnDestroy(RelayPeer& peer, Destroy& m) {
    Room& room = *peer.room;
    auto it = room.objects.find(m.viewId);
    // The object may have been removed already, for example by an earlier request, so this is not
    // logged as an error.
    if (it == room.objects.end()) {
        return;
    }
    // The master looks after what nobody present owns: room objects and the leftovers of leavers.
    const ObjectCreated& object = it->second;
    const bool isOwner = !object.roomObject && object.ownerActor == peer.actor;
    const bool ownerless = object.roomObject || !room.HasActor(object.ownerActor);
    // The owner may destroy its own object. Room objects, and objects whose owner is no longer in
    // the room, are left to the master.
    if (!isOwner && !(ownerless && peer.actor == room.masterActor)) {
        ++_stats.wrongSenderDropped;
        LogPeerError(peer, "Dropped the destruction of view " + std::to_string(m.viewId) + " by " +
                               PeerName(peer) + ": another player's object");
        return;
    }
    RemoveObject(room, m.viewId);
}

void RelayCore::OnRpc(RelayPeer& peer, RpcCall& m) {
    Room& room = *peer.room;
    if (!room.objects.contains(m.viewId)) {
        Log(LogLevel::Debug, "Dropped call " + m.method + " on the unknown view " + std::to_string(m.viewId));
        return;
    }
    // Only calls meant for everybody are kept. One for the master or a single actor is delivered
    // once, even when the sender asked for buffering.
    bool keep = m.buffered && (m.target == RpcTarget::All || m.target == RpcTarget::Others);
    // A later joiner needs only the newest of a sender's calls of one method on one view, so the newer
    // takes the older's place in the sender's share instead of filling it with repeats.
    const BufferedRpc* older = keep ? room.BufferedCallOf(peer.actor, m.viewId, m.method) : nullptr;
    // Copied because m.method is moved into the delivery on the next line, while the stored call
    // still needs it.
    const std::string method = keep ? m.method : std::string();
    std::vector<uint8_t> frame =
        EncodeMessage(RpcDelivery{m.viewId, std::move(m.method), std::move(m.args), peer.actor});
    // The older call is taken off the share before the check, so only the difference has to fit:
    // where a call of 200 bytes fills the share, one of 180 may replace it. If the new one is
    // refused, the older is added back and stays.
    if (older) {
        room.shares.Remove(peer.actor, ReplayKind::Call, older->frame.size());
    }
    if (keep && !WithinShare(peer, room, peer.actor, ReplayKind::Call, frame.size(), TypeOf<RpcCall>())) {
        if (older) {
            room.shares.Add(peer.actor, ReplayKind::Call, older->frame.size());
        }
        return;
    }
    switch (m.target) {
        case RpcTarget::All:
            PickRecipients(room, peer.actor, ReceiverGroup::All, {});
            break;
        case RpcTarget::Others:
            PickRecipients(room, peer.actor, ReceiverGroup::Others, {});
            break;
        case RpcTarget::MasterClient:
            PickRecipients(room, peer.actor, ReceiverGroup::MasterClient, {});
            break;
        case RpcTarget::Actor:
            // A named target takes precedence over the group, so Others has no effect here.
            PickRecipients(room, peer.actor, ReceiverGroup::Others, {m.targetActor});
            break;
    }
    SendFrame(_recipients, frame);
    if (keep) {
        if (older) {
            // older points into this vector, so it is turned into a position and erased before
            // push_back can move the elements. The newer call goes to the end with a new sequence
            // number and is ordered by its own time, not by that of the call it replaces.
            room.bufferedRpcs.erase(room.bufferedRpcs.begin() + (older - room.bufferedRpcs.data()));
        }
        room.shares.Add(peer.actor, ReplayKind::Call, frame.size());
        room.bufferedRpcs.push_back(
            BufferedRpc{peer.actor, m.viewId, method, std::move(frame), room.nextSequence++});
    }
}

void RelayCore::OnObjectState(RelayPeer& peer, SendObjectState& m) {
    Room& room = *peer.room;
    auto it = room.objects.find(m.viewId);
    if (it == room.objects.end()) {
        return;
    }
    // Counted but not logged, unlike the other messages from a wrong sender.
    if (room.ControllerOf(it->second) != peer.actor) {
        ++_stats.wrongSenderDropped;
        return;
    }
    if (!IsUsable(m.state.position) || !IsUsable(m.state.rotation)) {
        Log(LogLevel::Debug, "Dropped a state of view " + std::to_string(m.viewId) + " from " +
                                 PeerName(peer) + ": its position or rotation is unusable");
        return;
    }
    // Joiners then create the object where it is now, not where it was made.
    it->second.position = m.state.position;
    it->second.rotation = m.state.rotation;
    // The sender is left out, as it is the source of this state.
    PickAll(room, peer.actor);
    SendFrame(_recipients, EncodeMessage(ObjectStateDelivery{m.viewId, std::move(m.state), peer.actor}),
              Channel::State);
}

// ---- helpers

void RelayCore::Send(PeerId peer, const Message& message) {
    std::array<PeerId, 1> to{peer};
    SendFrame(to, EncodeMessage(message));
}

void RelayCore::SendFrame(std::span<const PeerId> peers, std::span<const uint8_t> frame, Channel channel) {
    // While replays run, frames for players who are still catching up may be held back, and what
    // remains in peers is sent now. Sending past this point would let new traffic overtake the
    // replay.
    if (!_replays.empty()) {
        peers = HoldForReplays(peers, frame, channel);
    }
    if (!peers.empty()) {
        // Counted per receiver: a frame of 100 bytes to 5 peers adds 5 frames and 500 bytes.
        _stats.framesOut += peers.size();
        _stats.bytesOut += peers.size() * frame.size();
        _output.Send(peers, channel, frame);
    }
}

// Replaces the previous pick. except is an actor number, not a peer id.
void RelayCore::PickAll(const Room& room, int32_t except) {
    _recipients.clear();
    for (const auto& [actor, id] : room.members) {
        if (actor != except) {
            _recipients.push_back(id);
        }
    }
}

void RelayCore::PickRecipients(const Room& room, int32_t sender, ReceiverGroup group,
                               const std::vector<int32_t>& targets) {
    _recipients.clear();
    // Named targets override the group. Absent actors are skipped and repeats count once: for {3,
    // 3, 9} with 9 absent, only the peer of actor 3 is picked. The sender may name itself.
    if (!targets.empty()) {
        for (int32_t actor : targets) {
            auto it = room.members.find(actor);
            if (it != room.members.end() &&
                std::find(_recipients.begin(), _recipients.end(), it->second) == _recipients.end()) {
                _recipients.push_back(it->second);
            }
        }
        return;
    }
    switch (group) {
        case ReceiverGroup::Others:
            PickAll(room, sender);
            break;
        case ReceiverGroup::All:
            PickAll(room);
            break;
        case ReceiverGroup::MasterClient:
            // When the master is away and nobody took over, the list stays empty and SendFrame
            // sends nothing.
            if (auto master = room.members.find(room.masterActor); master != room.members.end()) {
                _recipients.push_back(master->second);
            }
            break;
    }
}

void RelayCore::LogPeerError(RelayPeer& peer, const std::string& line) {
    // Tick closes old windows as well, but an error that comes before the next tick must not be
    // counted in a window that is over.
    if (_nowMs - peer.errors.startMs >= kErrorWindowMs) {
        SummariseErrors(peer);
    }
    // Of ten errors in one window, three are logged in full and the other seven end up in the
    // summary.
    if (peer.errors.logged < kLoggedErrorsPerWindow) {
        ++peer.errors.logged;
        Log(LogLevel::Error, line);
    } else {
        ++peer.errors.unlogged;
    }
}

void RelayCore::SummariseErrors(RelayPeer& peer) {
    if (peer.errors.unlogged > 0) {
        Log(LogLevel::Error, "Dropped " + std::to_string(peer.errors.unlogged) + " more messages of " +
                                 PeerName(peer) + " for errors within " +
                                 std::to_string((_nowMs - peer.errors.startMs) / 1000) + " s");
    }
    // Starts a new window even when there was nothing to tell, so Tick comes back to this peer
    // only after another full window.
    peer.errors = ErrorWindow{_nowMs, 0, 0};
}

// Peers choose user ids, room names, nicknames and keys: nothing of theirs may forge a line.
void RelayCore::Log(LogLevel level, const std::string& line) const {
    // The whole line is made printable here, so callers may build names into it as they are.
    // Without a sink the line is dropped.
    if (_log) {
        _log(level, Printable(line));
    }
}

}  // namespace mp::server
