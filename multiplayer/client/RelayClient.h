#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "multiplayer/client/IClientTransport.h"
#include "multiplayer/client/IRelayListener.h"
#include "multiplayer/client/RetryBackoff.h"
#include "multiplayer/client/RoomInfo.h"
#include "multiplayer/protocol/DecodeLimits.h"
#include "multiplayer/protocol/LogSink.h"
#include "multiplayer/protocol/Messages.h"
#include "multiplayer/protocol/RelayFrameLimit.h"

namespace mp::client {

struct RelayClientSettings {
    int64_t pingIntervalMs = 1000;    // keeps the relay from timing the client out
    int64_t serverTimeoutMs = 10000;  // silence of the relay after which the client gives up
    int64_t connectTimeoutMs = 5000;  // a relay that does not answer a connection this long is unreachable
    int64_t firstRetryDelayMs = 500;  // pause before the first reconnection; each next one doubles
    double retryJitter = 0.5;         // share of each pause left to chance (see RetryBackoff)
    RetryBackoff::Chance chance;      // spreads the pauses; empty: a generator of the client's own
    // What the relay sends may be larger than what a client may send it (a room's snapshot).
    protocol::DecodeLimits decode{.maxMessageSize = protocol::kMaxRelayFrameSize};
    // Caps on what the client keeps of what the relay tells; past them it refuses and logs.
    size_t maxPlayersKept = 64;             // players of the current room
    size_t maxPropertiesKept = 64;          // keys of one player's or the room's properties
    size_t maxCachedEventsReplayed = 1024;  // cached events passed on per join
};

struct RaiseEventOptions {
    protocol::ReceiverGroup receivers = protocol::ReceiverGroup::Others;
    std::vector<int32_t> targetActors;  // when not empty: exactly these actors, receivers ignored
    protocol::EventCaching caching = protocol::EventCaching::None;
};

// The game's link to the relay. Call Service() once per frame: it pumps the transport without
// blocking and delivers every callback from inside, on the caller's thread. Operations return whether
// the request could be sent; its outcome comes as a callback. Not thread-safe: one thread owns it.
class RelayClient {
public:
    using Clock = std::function<int64_t()>;  // monotonic milliseconds

    RelayClient(std::unique_ptr<IClientTransport> transport, Clock clock, LogSink log = {},
                RelayClientSettings settings = {});
    ~RelayClient();
    RelayClient(const RelayClient&) = delete;
    RelayClient& operator=(const RelayClient&) = delete;

    // Listeners are not owned and must be removed before they die.
    void AddListener(IRelayListener* listener);
    void RemoveListener(IRelayListener* listener);

    void Service();

    // Logs in as the user id derived from userSecret (see UserIdentity.h).
    bool Connect(const std::string& userSecret, const std::string& appKey = "");
    // Hangs up; OnDisconnected(DisconnectByClient) comes with the next Service().
    bool Disconnect();

    bool JoinRandomRoom(const protocol::Properties& expectedProperties, uint8_t expectedMaxPlayers = 0);
    bool CreateRoom(const std::string& name,
                    const protocol::RoomOptions& options);  // empty name: relay names it
    bool JoinRoom(const std::string& name);
    bool LeaveRoom();

    bool RaiseEvent(uint8_t code, const protocol::Value& content, const RaiseEventOptions& options = {});
    // Kept locally and sent with every join; published at once while connected.
    bool SetNickName(const std::string& nickName);
    bool SetPlayerProperties(const protocol::Properties& properties);  // merged; null removes a key
    bool SetRoomProperties(const protocol::Properties& properties);
    bool FindFriends(const std::vector<std::string>& userIds);

    bool Instantiate(const std::string& templateName, protocol::Vector3 position,
                     protocol::Quaternion rotation, bool roomObject = false,
                     const protocol::Value& data = {});
    bool Destroy(int32_t viewId);
    // targetActor is used with RpcTarget::Actor.
    bool Rpc(int32_t viewId, const std::string& method, protocol::RpcTarget target,
             const protocol::ValueArray& args = {}, bool buffered = false, int32_t targetActor = 0);
    bool SendState(int32_t viewId, const protocol::ObjectState& state);
    // targetActors empty: every other member.
    bool SendVoice(const std::vector<uint8_t>& frame, const std::vector<int32_t>& targetActors = {});
    // Master client: sets the room's scene, which every member and later joiner is told to load. Out of
    // a room: only the local request. OnLoadSceneRequested follows locally either way.
    bool LoadLevel(int32_t sceneIndex);

    bool IsConnected() const;
    // A connection was started and is not accepted yet.
    bool IsConnecting() const { return _state == State::Connecting || _state == State::Authenticating; }
    // Between a drop in a room and OnRejoinedRoom or OnRejoinFailed.
    bool IsReconnecting() const { return _rejoin.has_value(); }
    int ReconnectAttempt() const { return _rejoin ? _rejoin->attempt : 0; }
    // Until the next reconnection attempt; 0 while one is under way.
    int64_t MsUntilNextTry() const;
    // Connected, accepted, and not between rooms.
    bool IsConnectedAndReady() const;
    bool InRoom() const { return _state == State::InRoom; }
    bool IsMasterClient() const { return InRoom() && _room.masterActor == _localActor; }
    int32_t LocalActorNumber() const { return _localActor; }
    const std::string& LocalUserId() const { return _userId; }
    const std::string& NickName() const { return _profile.nickName; }
    const protocol::Properties& PlayerProperties() const { return _profile.properties; }
    const RoomInfo& CurrentRoom() const { return _room; }  // empty out of a room
    int64_t RoundTripMs() const { return _roundTripMs; }

private:
    enum class State {
        Disconnected,
        Reconnecting,
        Connecting,
        Authenticating,
        OnMaster,
        Joining,
        InRoom,
        Leaving
    };
    struct Rejoin {
        std::string roomName;
        std::string ticket;
        std::string relayRunId;  // of the relay that gave the ticket
        int64_t deadlineMs = 0;  // the relay keeps the place about this long
        int attempt = 0;
        int64_t nextTryMs = 0;
    };
    enum class Requires { Authenticating, Accepted, InRoom };
    using Handler = void (RelayClient::*)(protocol::Message&);
    struct Route {
        Requires requires_;
        Handler handler;
    };
    template <class M, void (RelayClient::*Fn)(M&)>
    void Call(protocol::Message& message) {
        (this->*Fn)(std::get<M>(message));
    }
    static const Route* FindRoute(protocol::MessageType type);

    void HandleTransportEvent(TransportEvent& event);
    void HandleFrame(const TransportEvent& event);
    void CheckLiveness(int64_t nowMs);
    void EndConnection(protocol::DisconnectCause cause);
    // The link went without a notice: reconnect when a kept place waits, otherwise end.
    void LoseLink(protocol::DisconnectCause cause);
    void ScheduleRetry(int64_t nowMs);
    void TryReconnect(int64_t nowMs);
    void FailRejoin(RejoinFailure reason);
    void GiveUpRejoin();  // the window passed without reaching the relay
    void HangUp();
    bool SendMessage(const protocol::Message& message,
                     protocol::Channel channel = protocol::Channel::Reliable);
    bool StartRoomOperation(const protocol::Message& request);
    template <class F>
    void Notify(F&& call);
    void Log(LogLevel level, const std::string& line) const;

    // handlers, one per relay message
    void OnConnectAccepted(protocol::ConnectAccepted& m);
    void OnPong(protocol::Pong& m);
    void OnDisconnectNotice(protocol::DisconnectNotice& m);
    void OnRoomOperationFailed(protocol::RoomOperationFailed& m);
    void OnRoomJoined(protocol::RoomJoined& m);
    void OnRoomLeft(protocol::RoomLeft& m);
    void OnPlayerJoined(protocol::PlayerJoined& m);
    void OnPlayerLeft(protocol::PlayerLeft& m);
    void OnMasterChanged(protocol::MasterChanged& m);
    void OnPlayerPropertiesChanged(protocol::PlayerPropertiesChanged& m);
    void OnRoomPropertiesChanged(protocol::RoomPropertiesChanged& m);
    void OnEventDelivery(protocol::EventDelivery& m);
    void OnFriendsList(protocol::FriendsList& m);
    void OnObjectCreated(protocol::ObjectCreated& m);
    void OnObjectRemoved(protocol::ObjectRemoved& m);
    void OnRpcDelivery(protocol::RpcDelivery& m);
    void OnObjectStateDelivery(protocol::ObjectStateDelivery& m);
    void OnVoiceDelivery(protocol::VoiceDelivery& m);
    void OnLoadScene(protocol::LoadScene& m);
    void OnPlayerAwayChanged(protocol::PlayerAwayChanged& m);
    void OnEventRefused(protocol::EventRefused& m);
    void OnRequestRefused(protocol::RequestRefused& m);
    const RoomPlayer* KeepPlayer(protocol::PlayerRecord record);  // null: refused
    static size_t TrimKeys(protocol::Properties& properties, size_t maxKeys);
    void LogRefusedKeys(size_t refused, const std::string& whose) const;
    void OnRedirect(protocol::Redirect& m);
    // The room operation under way, asked again of the relay a Redirect sent the client to.
    protocol::Message RedirectedRequest(const std::string& roomName) const;

    std::unique_ptr<IClientTransport> _transport;
    Clock _clock;
    LogSink _log;
    RelayClientSettings _settings;
    std::vector<IRelayListener*> _listeners;

    State _state = State::Disconnected;
    std::string _userId;
    std::string _userSecret;
    std::string _appKey;
    protocol::PlayerProfile _profile;  // sent with every join
    RoomInfo _room;
    int32_t _localActor = 0;
    std::string _relayRunId;
    std::string _rejoinTicket;  // of the current room
    int64_t _rejoinWindowMs = 0;
    std::optional<Rejoin> _rejoin;
    RetryBackoff _reconnectPauses;
    std::optional<protocol::Message> _roomRequest;  // the room operation under way
    struct Moving {
        std::string roomName;
        std::string ticket;  // for the login there; never logged
    };
    std::optional<Moving> _moving;  // following a Redirect to the relay of the room
    bool _awayFromHome = false;     // connected where a Redirect sent the client
    int64_t _connectStartedMs = 0;
    int64_t _lastHeardMs = 0;
    int64_t _lastPingMs = 0;
    int64_t _roundTripMs = 0;
    // Outcomes of calls made between two Service() calls, delivered by the next one.
    std::optional<protocol::DisconnectCause> _pendingDisconnect;
    std::optional<int32_t> _pendingSceneLoad;
    std::vector<TransportEvent> _events;  // reused by Service
    size_t _cachedEventsReplayed = 0;     // since the last join
};

}  // namespace mp::client
