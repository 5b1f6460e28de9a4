/*
 * Runs the game's session with a relay as a state machine: log in, enter and leave rooms, and come
 * back to a room after a lost link. Service drives it by polling the transport, decoding each
 * frame, finding its handler in the route table and running it if the current state allows, then
 * checking the timeouts. Handlers update _state and _room first and then tell the listeners.
 * Operations only send a request and move _state, and the relay's answer completes them. A set
 * _rejoin marks a reconnection and a set _moving a move to another relay; both change how the
 * login and room answers are handled.
 */
#include "multiplayer/client/RelayClient.h"

#include <algorithm>
#include <array>
#include <utility>

#include "multiplayer/protocol/MessageCodec.h"
#include "multiplayer/protocol/UserIdentity.h"

// Sections: set-up and frame pump, the dispatch table, operations, state queries, handlers.

namespace mp::client {

using namespace mp::protocol;

namespace {

// Returns how many new keys were refused for passing maxKeys.
size_t MergeInto(Properties& target, const Properties& changes, size_t maxKeys = SIZE_MAX) {
    // A null value removes its key and a known key is replaced even at the cap; only new keys can
    // be refused. With maxKeys 2, a target holding a and b and changes to a and c, a is replaced,
    // c is refused and the result is 1. A removal makes room only for keys that come later in
    // changes.
    size_t refused = 0;
    for (const auto& [key, value] : changes) {
        if (value.IsNull()) {
            target.erase(key);
        } else if (target.contains(key) || target.size() < maxKeys) {
            target.insert_or_assign(key, value);
        } else {
            ++refused;
        }
    }
    return refused;
}

// StartRoomOperation stores only create, join and join-random requests, so whatever is not one of
// the first two is a random join.
RoomOperation OperationOf(const Message& request) {
    return std::holds_alternative<protocol::CreateRoom>(request) ? RoomOperation::Create
           : std::holds_alternative<protocol::JoinRoom>(request) ? RoomOperation::Join
                                                                 : RoomOperation::JoinRandom;
}

// The window the relay keeps a place for ends the reconnection before this.
constexpr int64_t kLongestReconnectPauseMs = 60000;

RoomPlayer ToPlayer(PlayerRecord record) {
    return RoomPlayer{record.actorNumber, std::move(record.userId), std::move(record.nickName),
                      std::move(record.properties), record.away};
}

}  // namespace

// _reconnectPauses is built from the member _settings, so _settings must stay declared before it
// in the class: members are initialised in declaration order.
RelayClient::RelayClient(std::unique_ptr<IClientTransport> transport, Clock clock, LogSink log,
                         RelayClientSettings settings)
    : _transport(std::move(transport)),
      _clock(std::move(clock)),
      _log(std::move(log)),
      _settings(settings),
      _reconnectPauses(
          BackoffSettings{_settings.firstRetryDelayMs, kLongestReconnectPauseMs, _settings.retryJitter},
          _settings.chance) {}

// No listener is called from here; a client that dies while connected just hangs up.
RelayClient::~RelayClient() {
    if (_state != State::Disconnected) {
        HangUp();
    }
}

// A deliberate hang-up leaves the room first, so the relay does not keep the place for a comeback.
void RelayClient::HangUp() {
    // This must run while _state is still InRoom. The flush gives the LeaveRoom its chance to go
    // out before the link is closed below.
    if (_state == State::InRoom && SendMessage(protocol::LeaveRoom{})) {
        _transport->Flush();
    }
    _transport->Disconnect();
}

void RelayClient::AddListener(IRelayListener* listener) {
    // A listener added twice is kept once, so it gets each callback once.
    if (std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end()) {
        _listeners.push_back(listener);
    }
}

void RelayClient::RemoveListener(IRelayListener* listener) {
    std::erase(_listeners, listener);
}

template <class F>
void RelayClient::Notify(F&& call) {
    // A copy, so listeners may add or remove listeners from inside a callback.
    std::vector<IRelayListener*> listeners = _listeners;
    for (IRelayListener* listener : listeners) {
        // An earlier callback of this round may have removed this listener, and its owner may have
        // destroyed it since. One added during the round is first called by the next Notify.
        if (std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end()) {
            call(*listener);
        }
    }
}

void RelayClient::Service() {
    // Delivered before the state check, because after a Disconnect the client is already
    // Disconnected and would return below. The slot is emptied before the call, so a request made
    // inside the callback waits for the next Service.
    if (auto cause = std::exchange(_pendingDisconnect, std::nullopt)) {
        Notify([&](IRelayListener& l) { l.OnDisconnected(*cause); });
    }
    if (auto scene = std::exchange(_pendingSceneLoad, std::nullopt)) {
        Notify([&](IRelayListener& l) { l.OnLoadSceneRequested(*scene); });
    }
    if (_state == State::Disconnected) {
        return;
    }
    // There is no link to poll during a pause; all there is to do is wait for the next try or the
    // deadline.
    if (_state == State::Reconnecting) {
        TryReconnect(_clock());
        return;
    }
    _events.clear();
    _transport->Poll(_events);
    for (TransportEvent& event : _events) {
        if (_state == State::Disconnected) {
            break;  // a notice or a callback ended the connection; the rest is stale
        }
        HandleTransportEvent(event);
    }
    // Runs after the poll, so frames that arrived since the last call count as a sign of life
    // before the silence is measured.
    CheckLiveness(_clock());
    // Sends out what the handlers, the callbacks and the ping above have queued.
    if (_state != State::Disconnected) {
        _transport->Flush();
    }
}

void RelayClient::HandleTransportEvent(TransportEvent& event) {
    switch (event.kind) {
        case TransportEvent::Kind::Connected:
            // The link is up, so the login goes out. _lastHeardMs starts here because the silence
            // check applies from Authenticating on and would otherwise measure from an earlier
            // connection. The ticket is filled only when a Redirect led here.
            if (_state == State::Connecting) {
                _state = State::Authenticating;
                _lastHeardMs = _clock();
                SendMessage(ConnectRequest{kProtocolVersion, _userId, _appKey, _userSecret,
                                           _moving ? _moving->ticket : ""});
            }
            break;
        case TransportEvent::Kind::Frame:
            // Set before decoding, so even a malformed frame proves that the relay is alive.
            _lastHeardMs = _clock();
            HandleFrame(event);
            break;
        case TransportEvent::Kind::Disconnected:
            // While still Connecting, the link never came up, which is reported as a failed
            // connection and not as a broken one.
            LoseLink(_state == State::Connecting ? DisconnectCause::ConnectFailed
                                                 : DisconnectCause::Exception);
            break;
    }
}

void RelayClient::HandleFrame(const TransportEvent& event) {
    std::string error;
    std::optional<Message> message = DecodeMessage(event.frame, _settings.decode, &error);
    if (!message) {
        Log(LogLevel::Error, "Dropped a malformed message from the relay: " + error);
        return;
    }
    // The position of the alternative in the Message variant is used as the message type, so the
    // variant and MessageType must keep the same order.
    auto type = static_cast<MessageType>(message->index());
    const Route* route = FindRoute(type);
    // These comparisons rely on the order of State. Accepted covers OnMaster, Joining, InRoom and
    // Leaving, while InRoom means just that state, so room traffic that still arrives while
    // Leaving is ignored. Authenticating admits every state but Disconnected; the handlers narrow
    // it where they need to.
    bool allowed =
        route != nullptr && (route->requires_ == Requires::Authenticating ? _state != State::Disconnected
                             : route->requires_ == Requires::Accepted     ? _state >= State::OnMaster
                                                                          : _state == State::InRoom);
    if (!allowed) {
        Log(LogLevel::Debug, "Ignored " + std::string(MessageName(type)) + " in the current state");
        return;
    }
    (this->*route->handler)(*message);
}

void RelayClient::CheckLiveness(int64_t nowMs) {
    // The window of the kept place has closed before the login was accepted. From OnMaster on the
    // deadline no longer counts, and the relay's answer to the rejoin decides.
    if (_rejoin && _state < State::OnMaster && nowMs >= _rejoin->deadlineMs) {
        _transport->Abandon();
        GiveUpRejoin();
        return;
    }
    // With the default of 5000, an attempt started at 20000 is dropped once the clock passes
    // 25000. LoseLink then either plans another try or ends the connection.
    if (_state == State::Connecting && nowMs - _connectStartedMs > _settings.connectTimeoutMs) {
        _transport->Abandon();
        LoseLink(DisconnectCause::ConnectFailed);
        return;
    }
    // Before the link is up, _lastHeardMs says nothing about it.
    if (_state < State::Authenticating) {
        return;
    }
    if (nowMs - _lastHeardMs > _settings.serverTimeoutMs) {
        Log(LogLevel::Error, "The relay stopped answering");
        _transport->Abandon();
        LoseLink(DisconnectCause::ServerTimeout);
        return;
    }
    // Pings wait until the login is accepted. With the defaults one goes out each second, so about
    // ten stay unanswered before the 10000 ms silence limit is reached.
    if (_state >= State::OnMaster && nowMs - _lastPingMs >= _settings.pingIntervalMs) {
        _lastPingMs = nowMs;
        SendMessage(Ping{nowMs});
    }
}

// Has three outcomes: a failed try of a running reconnection plans the next one, a drop inside a
// room with a ticket starts a reconnection, and everything else ends the connection.
void RelayClient::LoseLink(DisconnectCause cause) {
    const int64_t now = _clock();
    if (_rejoin) {
        ScheduleRetry(now);  // one attempt of a reconnection failed
        return;
    }
    if (_state == State::InRoom && !_rejoinTicket.empty() && _rejoinWindowMs > 0) {
        // A link lost at 100000 with a window of 30000 gives a deadline of 130000, which later
        // failed tries do not move. _room is left filled, so the game can still read it while the
        // client reconnects.
        _rejoin = Rejoin{_room.name, _rejoinTicket, _relayRunId, now + _rejoinWindowMs, 0, now};
        _reconnectPauses.Reset();
        _state = State::Reconnecting;
        Log(LogLevel::Info, "Link lost (" + std::string(DisconnectCauseName(cause)) +
                                "): reconnecting to room " + _room.name);
        Notify([](IRelayListener& l) { l.OnConnectionLost(); });
        ScheduleRetry(now);
        return;
    }
    EndConnection(cause);
}

// May end the whole reconnection through GiveUpRejoin, which clears _rejoin, so callers return
// right after it and do not touch _rejoin again.
void RelayClient::ScheduleRetry(int64_t nowMs) {
    _state = State::Reconnecting;
    const int64_t delay = _reconnectPauses.NextDelayMs();
    // The last try comes a little before the window closes, however long the pause would be.
    const int64_t lastTryMs = _rejoin->deadlineMs - _settings.firstRetryDelayMs / 2;
    // With a deadline of 130000 and a first delay of 500, the last try is at 129750. At 125000 a
    // pause of 8000 would lead to 133000, so the try is pulled forward to 129750.
    _rejoin->nextTryMs = std::min(nowMs + delay, lastTryMs);
    // The last try has been used up. In the example above, a failure at 129760 again yields
    // 129750, which is past, and this is what ends the series.
    if (_rejoin->nextTryMs <= nowMs) {
        GiveUpRejoin();
    }
}

// Listeners hear OnRejoinFailed first and OnDisconnected second. The room name is logged before
// the reset that destroys it, and IsReconnecting is already false in both callbacks.
void RelayClient::GiveUpRejoin() {
    Log(LogLevel::Info,
        "The relay could not be reached again in time; room " + _rejoin->roomName + " is lost");
    _rejoin.reset();
    Notify([](IRelayListener& l) { l.OnRejoinFailed(RejoinFailure::TimedOut); });
    EndConnection(DisconnectCause::ConnectFailed);
}

void RelayClient::TryReconnect(int64_t nowMs) {
    if (nowMs >= _rejoin->deadlineMs) {
        GiveUpRejoin();
        return;
    }
    if (nowMs < _rejoin->nextTryMs) {
        return;
    }
    // Counted before the callback, so ReconnectAttempt gives listeners the same number they are
    // passed.
    const int attempt = ++_rejoin->attempt;
    Notify([attempt](IRelayListener& l) { l.OnReconnectAttempt(attempt); });
    if (!_rejoin || _state != State::Reconnecting) {
        return;  // a listener gave up meanwhile
    }
    if (!_transport->Connect()) {
        ScheduleRetry(nowMs);
        return;
    }
    // From here the try goes through the normal connect and login steps. _rejoin stays set, which
    // makes OnConnectAccepted ask for the old place and LoseLink plan another try.
    _state = State::Connecting;
    _connectStartedMs = nowMs;
    _lastPingMs = nowMs;
}

// For when the relay was reached but the place in the room is gone. The login stays good, so the
// client ends on OnMaster and can start a new room operation instead of being disconnected.
void RelayClient::FailRejoin(RejoinFailure reason) {
    _rejoin.reset();
    _room = RoomInfo{};
    _localActor = 0;
    _rejoinTicket.clear();
    _state = State::OnMaster;
    Notify([reason](IRelayListener& l) { l.OnRejoinFailed(reason); });
    Notify([](IRelayListener& l) { l.OnConnectedToMaster(); });
}

int64_t RelayClient::MsUntilNextTry() const {
    if (!_rejoin || _state != State::Reconnecting) {
        return 0;
    }
    // The planned time may pass before the next Service acts on it, and the result must not go
    // negative.
    return std::max<int64_t>(0, _rejoin->nextTryMs - _clock());
}

// Everything is cleared before the callback, so a listener can call Connect from OnDisconnected.
// _rejoin is not touched here; callers must have cleared it.
void RelayClient::EndConnection(DisconnectCause cause) {
    _state = State::Disconnected;
    _moving.reset();
    _roomRequest.reset();
    _room = RoomInfo{};
    _localActor = 0;
    _rejoinTicket.clear();
    Log(LogLevel::Info, "Disconnected: " + std::string(DisconnectCauseName(cause)));
    Notify([&](IRelayListener& l) { l.OnDisconnected(cause); });
}

// ---- the dispatch table: every relay message, the state it needs and its handler

const RelayClient::Route* RelayClient::FindRoute(MessageType type) {
    // Indexed by message type minus kFirstRelayMessage: ConnectAccepted is row 0, Pong row 1. A
    // new relay message needs its row at the matching place.
    static constexpr std::array<Route, kMessageTypeCount - kFirstRelayMessage> kRoutes = {{
        {Requires::Authenticating, &RelayClient::Call<ConnectAccepted, &RelayClient::OnConnectAccepted>},
        {Requires::Accepted, &RelayClient::Call<Pong, &RelayClient::OnPong>},
        {Requires::Authenticating, &RelayClient::Call<DisconnectNotice, &RelayClient::OnDisconnectNotice>},
        {Requires::Accepted, &RelayClient::Call<RoomOperationFailed, &RelayClient::OnRoomOperationFailed>},
        {Requires::Accepted, &RelayClient::Call<RoomJoined, &RelayClient::OnRoomJoined>},
        {Requires::Accepted, &RelayClient::Call<RoomLeft, &RelayClient::OnRoomLeft>},
        {Requires::InRoom, &RelayClient::Call<PlayerJoined, &RelayClient::OnPlayerJoined>},
        {Requires::InRoom, &RelayClient::Call<PlayerLeft, &RelayClient::OnPlayerLeft>},
        {Requires::InRoom, &RelayClient::Call<MasterChanged, &RelayClient::OnMasterChanged>},
        {Requires::InRoom,
         &RelayClient::Call<PlayerPropertiesChanged, &RelayClient::OnPlayerPropertiesChanged>},
        {Requires::InRoom, &RelayClient::Call<RoomPropertiesChanged, &RelayClient::OnRoomPropertiesChanged>},
        {Requires::InRoom, &RelayClient::Call<EventDelivery, &RelayClient::OnEventDelivery>},
        {Requires::Accepted, &RelayClient::Call<FriendsList, &RelayClient::OnFriendsList>},
        {Requires::InRoom, &RelayClient::Call<ObjectCreated, &RelayClient::OnObjectCreated>},
        {Requires::InRoom, &RelayClient::Call<ObjectRemoved, &RelayClient::OnObjectRemoved>},
        {Requires::InRoom, &RelayClient::Call<RpcDelivery, &RelayClient::OnRpcDelivery>},
        {Requires::InRoom, &RelayClient::Call<ObjectStateDelivery, &RelayClient::OnObjectStateDelivery>},
        {Requires::InRoom, &RelayClient::Call<VoiceDelivery, &RelayClient::OnVoiceDelivery>},
        {Requires::InRoom, &RelayClient::Call<LoadScene, &RelayClient::OnLoadScene>},
        {Requires::InRoom, &RelayClient::Call<EventRefused, &RelayClient::OnEventRefused>},
        {Requires::InRoom, &RelayClient::Call<PlayerAwayChanged, &RelayClient::OnPlayerAwayChanged>},
        {Requires::Accepted, &RelayClient::Call<Redirect, &RelayClient::OnRedirect>},
        {Requires::Accepted, &RelayClient::Call<RequestRefused, &RelayClient::OnRequestRefused>},
    }};
    // Only the first and last types are checked. A row out of order in between still compiles, and
    // std::get in Call would then throw when that message arrives.
    static_assert(
        TypeOf<ConnectAccepted>() == kFirstRelayMessage && TypeOf<RequestRefused>() == kMessageTypeCount - 1,
        "the table follows the order of the relay messages");
    // Messages meant for the relay and types past the end get null, which HandleFrame treats as
    // not allowed. The test also keeps the index from going below zero.
    return IsClientMessage(type) || type >= kMessageTypeCount ? nullptr : &kRoutes[type - kFirstRelayMessage];
}

// ---- operations

bool RelayClient::SendMessage(const Message& message, Channel channel) {
    // True means the transport took the frame, not that the relay has received it.
    return _transport->Send(channel, EncodeMessage(message));
}

bool RelayClient::Connect(const std::string& userSecret, const std::string& appKey) {
    if (_state != State::Disconnected || userSecret.empty()) {
        return false;
    }
    if (std::exchange(_awayFromHome, false)) {
        _transport->Redirect("");  // a new session starts where the game pointed the client
    }
    if (!_transport->Connect()) {
        return false;
    }
    // A hang-up not yet reported is dropped here, so its OnDisconnected cannot be mistaken for the
    // end of the new connection.
    _pendingDisconnect.reset();
    // Holds until the login is accepted, when the relay's own answer replaces it.
    _userId = UserIdForSecret(userSecret);
    _userSecret = userSecret;
    _appKey = appKey;
    _state = State::Connecting;
    _lastPingMs = _clock();
    _connectStartedMs = _lastPingMs;
    return true;
}

bool RelayClient::Disconnect() {
    if (_state == State::Disconnected) {
        return false;
    }
    _rejoin.reset();
    // HangUp looks at _state to decide whether to send LeaveRoom, so it has to come before the
    // change to Disconnected. _rejoin goes first, so nothing tries to come back.
    HangUp();
    _state = State::Disconnected;
    _room = RoomInfo{};
    _localActor = 0;
    // Left for the next Service, so that no callback runs inside the caller's own call.
    _pendingDisconnect = DisconnectCause::DisconnectByClient;
    return true;
}

bool RelayClient::StartRoomOperation(const Message& request) {
    // Joining is entered from OnMaster alone, so a second operation is refused until the first is
    // answered.
    if (_state != State::OnMaster || !SendMessage(request)) {
        return false;
    }
    _state = State::Joining;
    // Kept so that OnRedirect can repeat the operation on another relay, and so that a failure
    // there is reported under the name the game used.
    _roomRequest = request;
    return true;
}

bool RelayClient::JoinRandomRoom(const Properties& expectedProperties, uint8_t expectedMaxPlayers) {
    return StartRoomOperation(protocol::JoinRandomRoom{expectedProperties, expectedMaxPlayers, _profile});
}

bool RelayClient::CreateRoom(const std::string& name, const RoomOptions& options) {
    return StartRoomOperation(protocol::CreateRoom{name, options, _profile});
}

bool RelayClient::JoinRoom(const std::string& name) {
    return StartRoomOperation(protocol::JoinRoom{name, _profile});
}

bool RelayClient::LeaveRoom() {
    if (_state != State::InRoom || !SendMessage(protocol::LeaveRoom{})) {
        return false;
    }
    // InRoom turns false at once, which blocks further room requests, but _room stays filled until
    // the relay confirms in OnRoomLeft.
    _state = State::Leaving;
    return true;
}

bool RelayClient::RaiseEvent(uint8_t code, const Value& content, const RaiseEventOptions& options) {
    return InRoom() && SendMessage(protocol::RaiseEvent{code, content, options.receivers,
                                                        options.targetActors, options.caching});
}

bool RelayClient::SetNickName(const std::string& nickName) {
    _profile.nickName = nickName;
    // Before the login is accepted the name is only stored, which counts as success;
    // OnConnectAccepted sends it later. If a send fails, the stored name still stays changed.
    if (_state >= State::OnMaster) {
        return SendMessage(protocol::SetNickName{nickName});
    }
    return true;
}

bool RelayClient::SetPlayerProperties(const Properties& properties) {
    // No cap applies to the client's own profile. A null value removes the key here and is still
    // sent, so that the relay can remove it too.
    MergeInto(_profile.properties, properties);
    if (_state >= State::OnMaster) {
        return SendMessage(protocol::SetPlayerProperties{properties});
    }
    return true;
}

bool RelayClient::SetRoomProperties(const Properties& properties) {
    return InRoom() && SendMessage(protocol::SetRoomProperties{properties});
}

bool RelayClient::FindFriends(const std::vector<std::string>& userIds) {
    return _state >= State::OnMaster && SendMessage(protocol::FindFriends{userIds});
}

bool RelayClient::Instantiate(const std::string& templateName, Vector3 position, Quaternion rotation,
                              bool roomObject, const Value& data) {
    return InRoom() && SendMessage(protocol::Instantiate{templateName, position, rotation, roomObject, data});
}

bool RelayClient::Destroy(int32_t viewId) {
    return InRoom() && SendMessage(protocol::Destroy{viewId});
}

bool RelayClient::Rpc(int32_t viewId, const std::string& method, RpcTarget target, const ValueArray& args,
                      bool buffered, int32_t targetActor) {
    return InRoom() && SendMessage(RpcCall{viewId, method, target, targetActor, args, buffered});
}

bool RelayClient::SendState(int32_t viewId, const ObjectState& state) {
    return InRoom() && SendMessage(SendObjectState{viewId, state}, Channel::State);
}

bool RelayClient::SendVoice(const std::vector<uint8_t>& frame, const std::vector<int32_t>& targetActors) {
    return InRoom() && SendMessage(protocol::SendVoice{targetActors, frame}, Channel::Voice);
}

bool RelayClient::LoadLevel(int32_t sceneIndex) {
    if (InRoom()) {
        // In a room only the master client may change the scene, and nothing is planned locally if
        // the request cannot be sent. In any other state, Joining and Leaving included, this check
        // is skipped.
        if (!IsMasterClient() ||
            !SendMessage(protocol::SetRoomProperties{{{std::string(kSceneProperty), Value(sceneIndex)}}})) {
            return false;
        }
    }
    // There is one slot: of two calls before the next Service, only the later scene is requested.
    _pendingSceneLoad = sceneIndex;
    return true;
}

// ---- state queries

bool RelayClient::IsConnected() const {
    // Also true in Joining and Leaving, when no room operation can start; IsConnectedAndReady
    // leaves those two out.
    return _state >= State::OnMaster;
}

bool RelayClient::IsConnectedAndReady() const {
    return _state == State::OnMaster || _state == State::InRoom;
}

void RelayClient::Log(LogLevel level, const std::string& line) const {
    if (_log) {
        _log(level, line);
    }
}

// ---- handlers

void RelayClient::OnConnectAccepted(ConnectAccepted& m) {
    // The route lets this message through in any connected state, so a repeated acceptance is
    // stopped here before it can set a joined client back to OnMaster.
    if (_state != State::Authenticating) {
        return;
    }
    _userId = m.userId;
    _relayRunId = m.relayRunId;
    _state = State::OnMaster;
    if (_moving) {
        // The game sees the room operation go on: no callback until the room is entered.
        if (SendMessage(RedirectedRequest(_moving->roomName))) {
            // Name and properties are not sent on their own in this case, because the repeated
            // request carries the whole profile.
            _state = State::Joining;
        }
        // The ticket has served its login. _moving itself stays set until the join is answered,
        // because OnRoomOperationFailed still looks at it.
        _moving->ticket.clear();
        return;
    }
    // The relay knows nothing of what was set before the connection.
    SendMessage(protocol::SetNickName{_profile.nickName});
    SendMessage(protocol::SetPlayerProperties{_profile.properties});
    if (_rejoin) {
        // The ticket belongs to one run of the relay. With a different run id the rejoin is not
        // even tried, and the client stays logged in without a room.
        if (_rejoin->relayRunId != m.relayRunId) {
            Log(LogLevel::Info, "The relay restarted; room " + _rejoin->roomName + " is gone");
            FailRejoin(RejoinFailure::RelayRestarted);
        } else if (SendMessage(protocol::RejoinRoom{_rejoin->roomName, _rejoin->ticket, _profile})) {
            _state = State::Joining;
        }
        return;
    }
    Notify([](IRelayListener& l) { l.OnConnectedToMaster(); });
}

void RelayClient::OnPong(Pong& m) {
    // Both times come from this client's clock, so the two sides need no common time. A ping sent
    // at 5000 and answered at 5080 gives 80, including the wait for Service to handle the answer.
    _roundTripMs = _clock() - m.clientTimeMs;
}

void RelayClient::OnDisconnectNotice(DisconnectNotice& m) {
    Log(LogLevel::Info, "The relay ends the connection: " + m.message);
    _transport->Disconnect();
    if (m.cause == DisconnectCause::ServerShutdown) {
        LoseLink(m.cause);  // a relay that restarts: come back and find the location again
        return;
    }
    // For causes other than a shutdown no reconnection is started, and one already running is
    // reported as failed before the connection ends.
    if (std::exchange(_rejoin, std::nullopt)) {
        Notify([](IRelayListener& l) { l.OnRejoinFailed(RejoinFailure::PlaceGone); });
    }
    EndConnection(m.cause);
}

void RelayClient::OnRoomOperationFailed(RoomOperationFailed& m) {
    if (_state != State::Joining) {
        return;
    }
    _state = State::OnMaster;
    if (_rejoin) {
        Log(LogLevel::Info, "The relay kept no place in room " + _rejoin->roomName + ": " + m.message);
        FailRejoin(RejoinFailure::PlaceGone);
        return;
    }
    // Told as a failure of what the game asked for, wherever the room was looked for.
    const RoomOperation operation = _moving && _roomRequest ? OperationOf(*_roomRequest) : m.operation;
    // Both are read for the operation above and must be gone before the callbacks: a listener may
    // start a new room operation at once, and its _roomRequest must not be wiped afterwards.
    _moving.reset();
    _roomRequest.reset();
    // A random join moved to another relay is repeated there as a join by name. The relay would
    // call its failure a Join, yet the game gets OnJoinRandomFailed, since that is what it asked
    // for.
    switch (operation) {
        case RoomOperation::JoinRandom:
            Notify([&](IRelayListener& l) { l.OnJoinRandomFailed(m.code, m.message); });
            break;
        case RoomOperation::Create:
            Notify([&](IRelayListener& l) { l.OnCreateRoomFailed(m.code, m.message); });
            break;
        case RoomOperation::Join:
        case RoomOperation::Rejoin:
            Notify([&](IRelayListener& l) { l.OnJoinRoomFailed(m.code, m.message); });
            break;
    }
}

void RelayClient::OnRoomJoined(RoomJoined& m) {
    if (_state != State::Joining) {
        return;
    }
    RoomSnapshot& snapshot = m.room;
    // The old contents are replaced as a whole, so after a rejoin no player who left in the
    // meantime remains. KeepPlayer counts the players in _room and therefore runs after this.
    _room = RoomInfo{std::move(snapshot.name),
                     snapshot.maxPlayers,
                     std::move(snapshot.properties),
                     snapshot.isOpen,
                     snapshot.isVisible,
                     snapshot.masterActor,
                     {}};
    for (PlayerRecord& record : snapshot.players) {
        KeepPlayer(std::move(record));
    }
    _cachedEventsReplayed = 0;
    _localActor = m.localActor;
    _state = State::InRoom;
    _moving.reset();
    _roomRequest.reset();
    // Renewed by each join, including a rejoin, so a second drop can be survived like the first.
    _rejoinTicket = m.rejoinTicket;
    _rejoinWindowMs = m.rejoinWindowMs;
    // A comeback is told by OnRejoinedRoom alone, without OnJoinedRoom. _rejoin is cleared first,
    // so IsReconnecting is already false in the callback.
    if (std::exchange(_rejoin, std::nullopt)) {
        Log(LogLevel::Info, "Back in room " + _room.name + " as actor " + std::to_string(_localActor));
        Notify([&](IRelayListener& l) { l.OnRejoinedRoom(m.roomViewIds); });
        return;
    }
    if (m.created) {
        Notify([](IRelayListener& l) { l.OnCreatedRoom(); });
    }
    Notify([](IRelayListener& l) { l.OnJoinedRoom(); });
}

void RelayClient::OnRoomLeft(RoomLeft&) {
    if (_state != State::Leaving) {
        return;
    }
    // The client is ready for a new room operation before either callback runs.
    _state = State::OnMaster;
    _room = RoomInfo{};
    _localActor = 0;
    Notify([](IRelayListener& l) { l.OnLeftRoom(); });
    Notify([](IRelayListener& l) { l.OnConnectedToMaster(); });
}

void RelayClient::OnPlayerJoined(PlayerJoined& m) {
    // A player refused by the cap is not announced to the listeners.
    if (const RoomPlayer* player = KeepPlayer(std::move(m.player))) {
        Notify([&](IRelayListener& l) { l.OnPlayerEntered(*player); });
    }
}

// What the relay says is held to the client's own caps, so a faulty or hostile relay cannot make it
// build without end.
const RoomPlayer* RelayClient::KeepPlayer(PlayerRecord record) {
    const int32_t actor = record.actorNumber;
    // The cap stops new actors only; a record for a known actor replaces the old one even when the
    // room is full.
    if (!_room.players.contains(actor) && _room.players.size() >= _settings.maxPlayersKept) {
        Log(LogLevel::Error, "Refused player " + std::to_string(actor) + " of the room: it already has " +
                                 std::to_string(_room.players.size()) + " players");
        return nullptr;
    }
    RoomPlayer& player = _room.players.insert_or_assign(actor, ToPlayer(std::move(record))).first->second;
    LogRefusedKeys(TrimKeys(player.properties, _settings.maxPropertiesKept),
                   "player " + std::to_string(actor));
    return &player;
}

// Drops keys from the end of the container's order, so the first maxKeys stay. 66 keys with a cap
// of 64 lose the last two, and the result is 2.
size_t RelayClient::TrimKeys(Properties& properties, size_t maxKeys) {
    size_t trimmed = 0;
    while (properties.size() > maxKeys) {
        properties.erase(std::prev(properties.end()));
        ++trimmed;
    }
    return trimmed;
}

void RelayClient::LogRefusedKeys(size_t refused, const std::string& whose) const {
    // Writes one line with the count per message, so many refused keys do not flood the log.
    if (refused > 0) {
        Log(LogLevel::Error, "Refused " + std::to_string(refused) + " properties of " + whose +
                                 ": more than " + std::to_string(_settings.maxPropertiesKept) + " keys");
    }
}

void RelayClient::OnPlayerLeft(PlayerLeft& m) {
    auto it = _room.players.find(m.actorNumber);
    // The actor may be one that KeepPlayer refused, so an unknown number is not an error.
    if (it == _room.players.end()) {
        return;
    }
    // Moved out before the erase, so listeners still get the full player while CurrentRoom no
    // longer lists it.
    RoomPlayer player = std::move(it->second);
    _room.players.erase(it);
    Notify([&](IRelayListener& l) { l.OnPlayerLeft(player); });
}

void RelayClient::OnMasterChanged(MasterChanged& m) {
    // Stored before the callback, so IsMasterClient already gives the new answer inside it.
    _room.masterActor = m.masterActor;
    Notify([&](IRelayListener& l) { l.OnMasterClientSwitched(m.masterActor); });
}

void RelayClient::OnPlayerPropertiesChanged(PlayerPropertiesChanged& m) {
    auto it = _room.players.find(m.actorNumber);
    if (it == _room.players.end()) {
        return;
    }
    it->second.nickName = m.nickName;
    LogRefusedKeys(MergeInto(it->second.properties, m.changed, _settings.maxPropertiesKept),
                   "player " + std::to_string(m.actorNumber));
    // Listeners get the changes as the relay sent them, with nulls for removed keys and with keys
    // the cap refused; the player holds what was really kept.
    Notify([&](IRelayListener& l) { l.OnPlayerPropertiesUpdated(it->second, m.changed); });
}

void RelayClient::OnRoomPropertiesChanged(RoomPropertiesChanged& m) {
    LogRefusedKeys(MergeInto(_room.properties, m.changed, _settings.maxPropertiesKept), "the room");
    Notify([&](IRelayListener& l) { l.OnRoomPropertiesUpdated(m.changed); });
}

void RelayClient::OnEventDelivery(EventDelivery& m) {
    // Live events are not counted, because the counter moves only when fromCache is set. With a
    // limit of 1024, cached events 1 to 1024 are passed on, number 1025 is logged and later ones
    // are dropped silently.
    if (m.fromCache && ++_cachedEventsReplayed > _settings.maxCachedEventsReplayed) {
        if (_cachedEventsReplayed == _settings.maxCachedEventsReplayed + 1) {
            Log(LogLevel::Error, "Refusing the room's cached events past the first " +
                                     std::to_string(_settings.maxCachedEventsReplayed));
        }
        return;
    }
    Notify([&](IRelayListener& l) { l.OnEvent(m.code, m.content, m.senderActor, m.fromCache); });
}

void RelayClient::OnFriendsList(FriendsList& m) {
    Notify([&](IRelayListener& l) { l.OnFriendsListUpdated(m.friends); });
}

void RelayClient::OnObjectCreated(ObjectCreated& m) {
    Notify([&](IRelayListener& l) { l.OnObjectInstantiated(m); });
}

void RelayClient::OnObjectRemoved(ObjectRemoved& m) {
    Notify([&](IRelayListener& l) { l.OnObjectDestroyed(m.viewId); });
}

void RelayClient::OnRpcDelivery(RpcDelivery& m) {
    Notify([&](IRelayListener& l) { l.OnRpc(m.viewId, m.method, m.args, m.senderActor); });
}

void RelayClient::OnObjectStateDelivery(ObjectStateDelivery& m) {
    Notify([&](IRelayListener& l) { l.OnObjectState(m.viewId, m.state, m.senderActor); });
}

void RelayClient::OnVoiceDelivery(VoiceDelivery& m) {
    Notify([&](IRelayListener& l) { l.OnVoice(m.senderActor, m.frame); });
}

void RelayClient::OnPlayerAwayChanged(PlayerAwayChanged& m) {
    auto it = _room.players.find(m.actorNumber);
    // A message that changes nothing causes no callback.
    if (it == _room.players.end() || it->second.away == m.away) {
        return;
    }
    it->second.away = m.away;
    Notify([&](IRelayListener& l) { l.OnPlayerAwayChanged(it->second); });
}

void RelayClient::OnLoadScene(LoadScene& m) {
    Notify([&](IRelayListener& l) { l.OnLoadSceneRequested(m.sceneIndex); });
}

void RelayClient::OnEventRefused(EventRefused& m) {
    Notify([&](IRelayListener& l) { l.OnEventRefused(m.code, m.retryAfterMs); });
}

// The room is on another relay of the service: hang up here and go on with the operation there.
void RelayClient::OnRedirect(Redirect& m) {
    // Only a room operation of the game can be moved. A rejoin has no _roomRequest, since
    // OnRoomJoined cleared it, so a redirect is ignored then.
    if (_state != State::Joining || !_roomRequest) {
        return;
    }
    Log(LogLevel::Info, "Room " + m.roomName + " is served at " + m.address + ": moving there");
    _transport->Disconnect();
    // Set before the attempt, so even after a failed move the next Connect points the transport
    // back.
    _awayFromHome = true;
    const int64_t now = _clock();
    if (!_transport->Redirect(m.address) || !_transport->Connect()) {
        Log(LogLevel::Error, "Could not move to " + m.address);
        EndConnection(DisconnectCause::ConnectFailed);
        return;
    }
    // Connected will log in with this ticket, and OnConnectAccepted then repeats the request.
    // _roomRequest is kept, so that relay may redirect once more, which overwrites _moving.
    _moving = Moving{m.roomName, m.ticket};
    _state = State::Connecting;
    _connectStartedMs = now;
    _lastPingMs = now;
}

Message RelayClient::RedirectedRequest(const std::string& roomName) const {
    // A create stays a create with its options but takes the name the relay gave. A join or random
    // join becomes a join by name, because the room has been chosen by now.
    if (const auto* create = _roomRequest ? std::get_if<protocol::CreateRoom>(&*_roomRequest) : nullptr) {
        return protocol::CreateRoom{roomName, create->options, _profile};
    }
    return protocol::JoinRoom{roomName, _profile};
}

void RelayClient::OnRequestRefused(RequestRefused& m) {
    // The state does not change here. The limit goes only into the log; listeners get the request
    // and the cause.
    Log(LogLevel::Error, "The relay refused our " + std::string(MessageName(m.request)) + ": " +
                             std::string(RefusalCauseName(m.cause)) + " (" + std::to_string(m.limit) + ")");
    Notify([&](IRelayListener& l) { l.OnRequestRefused(m.request, m.cause); });
}

}  // namespace mp::client
