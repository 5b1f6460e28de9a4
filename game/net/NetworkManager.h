#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/net/RoomEvent.h"
#include "multiplayer/client/IRelayListener.h"
#include "multiplayer/client/RoomInfo.h"

namespace mp::client {
class RelayClient;
}

namespace game {

using RoomPlayer = mp::client::RoomPlayer;
using FriendInfo = mp::protocol::FriendInfo;
// A room member as the game holds it. Shared, so a panel may keep it across frames and room changes;
// the manager keeps it current (nickname, level, character) while the player stays in the room, and
// it keeps its last state once they have left.
using PlayerRef = std::shared_ptr<const RoomPlayer>;

// The client's link to the multiplayer service: connects under the stable user id, puts the player
// into the room of a location and moves between locations, keeps the room's players, looks up which
// friends are online, and sends and hands out room events. Lives for the whole run.
class NetworkManager : public engine::Component, private mp::client::IRelayListener {
public:
    static constexpr int MAX_ROOM_PLAYERS = 16;
    static constexpr const char* MAP_PROP_KEY = "map";

    // The live manager of an application, or null.
    static NetworkManager* Instance(engine::Application& app);

    void ConnectToService();
    void QuickConnect();
    void JoinOrCreateLocation(int sceneIndex);
    void JoinRoomName(const std::string& roomName);
    void UpdatePlayerProperties();
    void FindFriends();
    // True and the list when the last lookup has been answered.
    bool GetFriendsList(std::vector<FriendInfo>& list) const;

    const std::vector<PlayerRef>& RoomPlayers();
    // The current room's member, or none. Outside a room none, silently; in a room an unknown
    // player is logged.
    PlayerRef GetPlayer(int actorNumber);
    PlayerRef GetPlayer(const std::string& userId);
    // Whether this record is of a member of the current room (not one who left, nor of an old room).
    bool IsPlayerInRoom(const RoomPlayer& player) const;
    int GetPlayerLevel(const RoomPlayer& player) const;
    int GetPlayerCharId(const RoomPlayer& player) const;
    bool IsConnectionInProgress() const { return _isConnectionInProgress; }

    bool IsConnected() const;
    bool IsConnectedAndReady() const;
    bool InRoom() const;
    bool IsMasterClient() const;
    int LocalActorNumber() const;
    int MasterActorNumber() const;
    // Messages that only the master decides are dropped when another member sends them.
    bool IsFromMaster(const RoomEvent& e) const { return InRoom() && e.senderActor == MasterActorNumber(); }
    // A room-wide decision the master cached (the room start time): replayed to a joiner it counts
    // whoever cached it, since that master may have left; sent live it counts only from the master.
    bool IsMasterDecision(const RoomEvent& e) const { return InRoom() && (e.fromCache || IsFromMaster(e)); }
    mp::client::RelayClient* Client() const { return _client; }

    // Room events: reliable, to the room the client is in; nothing is sent outside a room.
    void RaiseEvent(std::uint8_t msgCode, const EventContent& msgContent);
    void RaiseEvent(std::uint8_t msgCode, ReceiverGroup receiverGroup, const EventContent& msgContent);
    void RaiseEvent(std::uint8_t msgCode, ReceiverGroup receiverGroup, EventCaching cachingOption,
                    const EventContent& msgContent);
    void RaiseEvent(std::uint8_t msgCode, const std::vector<int>& targetActors,
                    const EventContent& msgContent);

    engine::Event<> ConnectedToMasterEvent;
    engine::Event<bool> ConnectionInProgressEvent;
    // Every room event the client receives; receivers subscribe while enabled. Events that arrive
    // while the room's scene is loading wait for it, so its receivers hear the room's cache and the
    // master's first messages.
    engine::Event<const RoomEvent&> EventReceived;
    // The cached player list changed (joined, entered, left).
    engine::Event<> RoomPlayersChangedEvent;
    // Another player entered or left the room the client is in; raised after the player list is
    // current. The record is valid only during the call.
    engine::Event<const RoomPlayer&> PlayerEnteredRoomEvent;
    engine::Event<const RoomPlayer&> PlayerLeftRoomEvent;
    // A member's nickname or properties changed (a joiner's arrive just after it enters).
    engine::Event<const RoomPlayer&> PlayerPropertiesChangedEvent;
    // Another player's link dropped (away: the relay keeps the place) or came back.
    engine::Event<const RoomPlayer&> PlayerAwayChangedEvent;
    // The relay refused our room events of this code for this many milliseconds (the chat flood limit).
    engine::Event<std::uint8_t, int> EventRefusedEvent;
    // The relay refused a request of ours (its message type) for our share of the room or a size limit.
    engine::Event<mp::protocol::MessageType, mp::protocol::RefusalCause> RequestRefusedEvent;

protected:
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

private:
    void OnConnectedToMaster() override;
    void OnDisconnected(mp::protocol::DisconnectCause cause) override;
    void OnCreatedRoom() override;
    void OnJoinedRoom() override;
    void OnJoinRandomFailed(mp::protocol::RoomErrorCode code, const std::string& message) override;
    void OnJoinRoomFailed(mp::protocol::RoomErrorCode code, const std::string& message) override;
    void OnCreateRoomFailed(mp::protocol::RoomErrorCode code, const std::string& message) override;
    void OnLeftRoom() override;
    void OnPlayerEntered(const RoomPlayer& player) override;
    void OnPlayerLeft(const RoomPlayer& player) override;
    void OnPlayerAwayChanged(const RoomPlayer& player) override;
    void OnRejoinedRoom(std::span<const std::int32_t> roomViewIds) override;
    void OnRejoinFailed(mp::client::RejoinFailure reason) override;
    void OnPlayerPropertiesUpdated(const RoomPlayer& player,
                                   const mp::protocol::Properties& changed) override;
    void OnEvent(std::uint8_t code, const mp::protocol::Value& content, std::int32_t senderActor,
                 bool fromCache) override;
    void OnFriendsListUpdated(const std::vector<FriendInfo>& friends) override;
    void OnLoadSceneRequested(std::int32_t sceneIndex) override;
    void OnEventRefused(std::uint8_t code, std::int32_t retryAfterMs) override;
    void OnRequestRefused(mp::protocol::MessageType request, mp::protocol::RefusalCause cause) override;

    std::string ChooseUserSecret();
    void ConnectWithSettings();
    void SendRandomJoin(int sceneIndex);
    void CreateRoom(int sceneIndex);
    void EndJoinAttempt();
    void RefreshRoomPlayers();
    void ReleaseHeldEvents();

    struct HeldEvent {
        std::uint8_t code;
        EventContent content;
        int senderActor;
        bool fromCache;
    };

    mp::client::RelayClient* _client = nullptr;  // the application's relay client; null when offline-only
    bool _isInstance = false;
    int _sceneIndex = 0;  // location being joined; created when the random join fails
    bool _isConnectionInProgress = false;
    bool _isWaitingForConnect = false;  // leaving a room or connecting; join _mapIndexToConnect after
    int _mapIndexToConnect = 0;         // negative: a random owned location
    std::vector<std::shared_ptr<RoomPlayer>> _records;  // the members, updated in place
    std::vector<PlayerRef> _roomPlayers;                // the same records, as handed out
    std::string _recordsRoom;                           // the room the records belong to
    bool _roomPlayersCached = false;
    std::vector<FriendInfo> _friendsList;
    bool _isFriendsListReady = false;
    std::optional<std::uint64_t> _holdEventsSince;  // frame of the scene load the events wait for
    std::deque<HeldEvent> _heldEvents;
    engine::Connection _sceneLoaded;
};

}  // namespace game
