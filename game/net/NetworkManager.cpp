/*
 * Joins rooms by location and passes the relay client's callbacks on as game events, while keeping
 * one record per room member. A request for a location goes out at once when the client is ready;
 * otherwise _mapIndexToConnect and _isWaitingForConnect keep it until OnConnectedToMaster takes it
 * up again. A random join for the location comes first, and its failure leads to CreateRoom.
 * _isConnectionInProgress blocks a second join until an answer or a disconnect ends the first.
 * Room events that arrive while a scene load is pending are queued and released in order
 * afterwards. Awake sets _client, which stays null without a RelayLink.
 */
#include "game/net/NetworkManager.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "game/core/PlayerData.h"
#include "game/economy/ShopDataManager.h"
#include "game/net/RelayLink.h"
#include "game/social/FriendsManager.h"
#include "multiplayer/client/RelayClient.h"
#include "multiplayer/protocol/UserIdentity.h"

namespace game {

namespace {
using mp::protocol::DisconnectCause;
using mp::protocol::Properties;
using mp::protocol::RoomErrorCode;
using mp::protocol::Value;
}  // namespace

NetworkManager* NetworkManager::Instance(engine::Application& app) {
    return app.Services().Get<NetworkManager>();
}

void NetworkManager::Awake() {
    // A second manager, for example from loading its scene again, removes its whole object. Its
    // _isInstance stays false, so its Start does not connect and its OnDestroy does not touch the
    // registered one.
    if (NetworkManager* existing = Instance(App()); existing && existing != this) {
        App().Destroy(Object());
        return;
    }
    _isInstance = true;
    App().Services().Set<NetworkManager>(this);
    App().DontDestroyOnLoad(Object());
    if (RelayLink* link = RelayLink::Of(App())) {
        _client = &link->Client();
        _client->AddListener(this);
    }
    _sceneLoaded = App().SceneLoadedEvent().Subscribe([this](int) { ReleaseHeldEvents(); });
}

void NetworkManager::Update(float) {
    // A load that was asked for but never happened (a missing scene) must not hold events for ever.
    if (_holdEventsSince && App().Time().frameCount > *_holdEventsSince) {
        ReleaseHeldEvents();
    }
}

void NetworkManager::ReleaseHeldEvents() {
    // Reset first, because the loop condition uses it to notice a new hold: if a handler causes
    // another scene load, the loop stops and the remaining events wait, still in order, for the
    // next release. Each event leaves the queue before its handlers run, so a nested call cannot
    // deliver it twice.
    _holdEventsSince.reset();
    while (!_heldEvents.empty() && !_holdEventsSince) {
        const HeldEvent held = std::move(_heldEvents.front());
        _heldEvents.pop_front();
        EventReceived.Invoke(RoomEvent{held.code, held.content, held.senderActor, held.fromCache});
    }
}

void NetworkManager::Start() {
    if (_isInstance) {
        ConnectToService();
    }
}

void NetworkManager::OnDestroy() {
    if (!_isInstance) {
        return;
    }
    if (_client) {
        _client->RemoveListener(this);
    }
    App().Services().Clear<NetworkManager>(this);
}

bool NetworkManager::IsConnected() const {
    return _client && _client->IsConnected();
}
bool NetworkManager::IsConnectedAndReady() const {
    return _client && _client->IsConnectedAndReady();
}
bool NetworkManager::InRoom() const {
    return _client && _client->InRoom();
}
bool NetworkManager::IsMasterClient() const {
    return _client && _client->IsMasterClient();
}
int NetworkManager::LocalActorNumber() const {
    return _client ? _client->LocalActorNumber() : 0;
}
int NetworkManager::MasterActorNumber() const {
    // Outside a room there is no master to name, and 0 stands for that.
    return InRoom() ? _client->CurrentRoom().masterActor : 0;
}

// The id is derived from a secret made at the first start, so only this installation can log in as
// it. An id kept from before ids were proven has no secret and is replaced.
std::string NetworkManager::ChooseUserSecret() {
    PlayerData& profile = PlayerData::Of(App());
    std::string secret = profile.UserSecret();
    if (profile.IsGuidSet() && mp::protocol::ProvesUserId(profile.GUID(), secret)) {
        return secret;
    }
    secret = mp::protocol::NewUserSecret([this] { return App().UnguessableDraw(); });
    // Id and secret are stored as a pair, so the next call finds an id that its secret proves and
    // keeps the same identity.
    profile.SetIdentity(mp::protocol::UserIdForSecret(secret), secret);
    return secret;
}

void NetworkManager::ConnectToService() {
    // Unlike ConnectWithSettings, this start also needs a reachable network. ConnectionKeeper
    // relies on the silent return: it checks IsConnecting right afterwards to learn whether
    // anything started.
    if (!_client || _client->IsConnected() || !App().Device().IsNetworkReachable()) {
        return;
    }
    ConnectWithSettings();
}

void NetworkManager::ConnectWithSettings() {
    if (!_client || _client->IsConnected()) {
        return;
    }
    _client->Connect(ChooseUserSecret(), RelayLink::Of(App())->AppKey());
}

void NetworkManager::SendRandomJoin(int sceneIndex) {
    // Remembered for the later steps of the same attempt: OnJoinRandomFailed creates a room for
    // this scene, and OnCreatedRoom loads it.
    _sceneIndex = sceneIndex;
    const Properties expected{{MAP_PROP_KEY, Value(static_cast<int32_t>(sceneIndex))}};
    _isConnectionInProgress = _client->JoinRandomRoom(expected, MAX_ROOM_PLAYERS);
    // When the request could not be sent no answer will come, so the menus are not told that a
    // connection is under way.
    if (_isConnectionInProgress) {
        ConnectionInProgressEvent.Invoke(true);
    }
    UpdatePlayerProperties();
}

void NetworkManager::JoinOrCreateLocation(int sceneIndex) {
    if (_isConnectionInProgress || _isWaitingForConnect || !_client) {
        return;
    }
    if (!_client->IsConnectedAndReady()) {
        _mapIndexToConnect = sceneIndex;
        _isWaitingForConnect = true;
        // Does nothing if the client is connected but not ready yet; the request stored above is
        // then still picked up by OnConnectedToMaster.
        ConnectWithSettings();
        return;
    }
    if (_client->InRoom()) {
        _client->LeaveRoom();
        // The flag tells OnLeftRoom not to load the main menu, and has OnConnectedToMaster
        // continue with the stored location.
        _isWaitingForConnect = true;
        _mapIndexToConnect = sceneIndex;
        return;
    }
    SendRandomJoin(sceneIndex);
}

void NetworkManager::QuickConnect() {
    if (_isConnectionInProgress || _isWaitingForConnect || !_client) {
        return;
    }
    if (!_client->IsConnectedAndReady()) {
        App().GetLog().Info("NOT CONNECTED AND READY");
        // A negative index means no chosen location: OnConnectedToMaster then calls QuickConnect
        // again instead of JoinOrCreateLocation.
        _mapIndexToConnect = -1;
        _isWaitingForConnect = true;
        ConnectWithSettings();
        return;
    }
    std::vector<int> owned = ShopDataManager::Of(App()).GetAvailableLocationsList();
    if (_client->InRoom()) {
        // The current location is taken out so that quick start leads somewhere else. With 1 and 3
        // owned and scene 3 active, 1 is chosen. With only 3 owned the list becomes empty and -1
        // is stored, so the later QuickConnect, now outside a room, draws from the full list and
        // returns to 3.
        std::erase(owned, App().ActiveSceneIndex());
        _mapIndexToConnect = owned.empty() ? -1 : owned[App().Rng().Range(0, static_cast<int>(owned.size()))];
        _client->LeaveRoom();
        _isWaitingForConnect = true;
        return;
    }
    if (owned.empty()) {
        App().GetLog().Error("No location is owned: quick start has nowhere to go.");
        return;
    }
    SendRandomJoin(owned[App().Rng().Range(0, static_cast<int>(owned.size()))]);
}

void NetworkManager::JoinRoomName(const std::string& roomName) {
    App().GetLog().Info("Trying to connect to Named Room.");
    if (!_client || !_client->IsConnectedAndReady() || _client->InRoom() || _isConnectionInProgress ||
        _isWaitingForConnect) {
        return;
    }
    _isConnectionInProgress = _client->JoinRoom(roomName);
    if (_isConnectionInProgress) {
        ConnectionInProgressEvent.Invoke(true);
    }
    UpdatePlayerProperties();
}

void NetworkManager::UpdatePlayerProperties() {
    if (!_client) {
        return;
    }
    PlayerData& profile = PlayerData::Of(App());
    _client->SetNickName(profile.PlayerName());
    // GetPlayerLevel and GetPlayerCharId read these values from other players' records under the
    // same keys and as ints, so a change of key or type must be made at both ends.
    _client->SetPlayerProperties({{"charId", Value(static_cast<int32_t>(profile.CharacterIndex()))},
                                  {"level", Value(static_cast<int32_t>(profile.Level()))}});
}

void NetworkManager::FindFriends() {
    if (!IsConnected()) {
        return;
    }
    // GetFriendsList reports failure from here until OnFriendsListUpdated brings the answer. With
    // no friends there is nothing to ask, so the flag is set again at once.
    _isFriendsListReady = false;
    const auto friends = FriendsManager::Of(App()).GetFriendsList();
    if (friends.empty()) {
        _isFriendsListReady = true;
        return;
    }
    std::vector<std::string> ids;
    ids.reserve(friends.size());
    for (const auto& f : friends) {
        ids.push_back(f->Id);
    }
    _client->FindFriends(ids);
}

bool NetworkManager::GetFriendsList(std::vector<FriendInfo>& list) const {
    // On false the caller's list is left untouched, so an answer still on its way can be told from
    // an empty list.
    if (!_isFriendsListReady) {
        return false;
    }
    list = _friendsList;
    return true;
}

const std::vector<PlayerRef>& NetworkManager::RoomPlayers() {
    // Only the first use builds the list here; later changes come from the room callbacks. Outside
    // a room the refresh returns early and the last list is handed out as it is.
    if (!_roomPlayersCached) {
        RefreshRoomPlayers();
    }
    return _roomPlayers;
}

// Keeps the record of every member still in the same room, so handles held by panels stay current.
void NetworkManager::RefreshRoomPlayers() {
    if (!_client || !_client->InRoom()) {
        return;
    }
    const auto& room = _client->CurrentRoom();
    // Records are not carried from one room to the next, so a handle from the old room cannot come
    // to show a member of the new one.
    if (room.name != _recordsRoom) {
        _records.clear();
        _recordsRoom = room.name;
    }
    std::vector<std::shared_ptr<RoomPlayer>> kept;
    kept.reserve(room.players.size());
    for (const auto& [actor, player] : room.players) {
        // Both the actor number and the user id must match for a record to be reused. If actor 2
        // leaves and actor 4 enters, actors 1 and 3 keep their objects with fresh contents, 4 gets
        // a new one, and the old record of 2 lives on only for those who still hold it.
        const auto known = std::find_if(_records.begin(), _records.end(), [&](const auto& r) {
            return r->actorNumber == actor && r->userId == player.userId;
        });
        if (known != _records.end()) {
            **known = player;
            kept.push_back(*known);
        } else {
            kept.push_back(std::make_shared<RoomPlayer>(player));
        }
    }
    _records = std::move(kept);
    // Both lists share the same objects, so a later write through _records is seen by everyone who
    // holds a handle from _roomPlayers.
    _roomPlayers.assign(_records.begin(), _records.end());
    _roomPlayersCached = true;
    // Raised last: a listener that calls RoomPlayers gets the new list, and since the cached flag
    // is already set it does not start another refresh.
    RoomPlayersChangedEvent.Invoke();
}

// Returns null in two cases: silently outside a room, and with an error in the log when the room's
// list has no such player. Callers have to check the result.
PlayerRef NetworkManager::GetPlayer(int actorNumber) {
    if (!InRoom()) {
        return nullptr;
    }
    for (const auto& p : RoomPlayers()) {
        if (p->actorNumber == actorNumber) {
            return p;
        }
    }
    App().GetLog().Error(
        engine::Format("Player with actor number {0} is not in RoomPlayers list.", actorNumber));
    return nullptr;
}

PlayerRef NetworkManager::GetPlayer(const std::string& userId) {
    if (!InRoom()) {
        return nullptr;
    }
    for (const auto& p : RoomPlayers()) {
        if (p->userId == userId) {
            return p;
        }
    }
    App().GetLog().Error("Player with user id " + userId + " is not in RoomPlayers list.");
    return nullptr;
}

bool NetworkManager::IsPlayerInRoom(const RoomPlayer& player) const {
    // Compares addresses, not ids, so only a handle given out by this manager counts and a copy of
    // a record does not. The room name is compared too, because _records may still belong to the
    // previous room until the next refresh.
    return InRoom() && _client->CurrentRoom().name == _recordsRoom &&
           std::any_of(_records.begin(), _records.end(), [&](const auto& r) { return r.get() == &player; });
}

namespace {
// Another player's properties are outside input: a value of the wrong type reads as missing.
int IntProperty(const RoomPlayer& player, const char* key, engine::Log& log) {
    const auto it = player.properties.find(key);
    // A missing property gives 0 without a log entry, while one of the wrong type gives 0 and an
    // error, so callers cannot tell either from a real 0.
    if (it == player.properties.end()) {
        return 0;
    }
    if (const auto value = it->second.GetInt()) {
        return *value;
    }
    log.Error(
        engine::Format("Player {0} has a \"{1}\" property that is not an int.", player.actorNumber, key));
    return 0;
}
}  // namespace

int NetworkManager::GetPlayerLevel(const RoomPlayer& player) const {
    return IntProperty(player, "level", App().GetLog());
}

int NetworkManager::GetPlayerCharId(const RoomPlayer& player) const {
    return IntProperty(player, "charId", App().GetLog());
}

void NetworkManager::RaiseEvent(std::uint8_t msgCode, const EventContent& msgContent) {
    RaiseEvent(msgCode, ReceiverGroup::All, EventCaching::None, msgContent);
}

void NetworkManager::RaiseEvent(std::uint8_t msgCode, ReceiverGroup receiverGroup,
                                const EventContent& msgContent) {
    RaiseEvent(msgCode, receiverGroup, EventCaching::None, msgContent);
}

void NetworkManager::RaiseEvent(std::uint8_t msgCode, ReceiverGroup receiverGroup, EventCaching cachingOption,
                                const EventContent& msgContent) {
    // Events raised outside a room are dropped without a log entry or a return value; the other
    // group overloads end up here as well.
    if (!InRoom()) {
        return;
    }
    mp::client::RaiseEventOptions options;
    options.receivers = receiverGroup;
    options.caching = cachingOption;
    _client->RaiseEvent(msgCode, msgContent, options);
}

void NetworkManager::RaiseEvent(std::uint8_t msgCode, const std::vector<int>& targetActors,
                                const EventContent& msgContent) {
    // An empty target list must stop here: the group overloads leave targetActors empty too, so it
    // would not be read as "nobody".
    if (!InRoom() || targetActors.empty()) {
        return;
    }
    mp::client::RaiseEventOptions options;
    options.targetActors.assign(targetActors.begin(), targetActors.end());
    _client->RaiseEvent(msgCode, msgContent, options);
}

void NetworkManager::OnConnectedToMaster() {
    ConnectedToMasterEvent.Invoke();
    FindFriends();
    if (_isWaitingForConnect) {
        // Cleared before the call, since QuickConnect and JoinOrCreateLocation both return at once
        // while it is set.
        _isWaitingForConnect = false;
        if (_mapIndexToConnect < 0) {
            QuickConnect();
        } else {
            JoinOrCreateLocation(_mapIndexToConnect);
        }
    }
}

void NetworkManager::EndJoinAttempt() {
    // Raises the event only if a join was really under way, so a plain disconnect does not report
    // the end of an attempt that never began.
    if (_isConnectionInProgress) {
        _isConnectionInProgress = false;
        ConnectionInProgressEvent.Invoke(false);
    }
}

void NetworkManager::OnDisconnected(DisconnectCause cause) {
    // A waiting location is given up with the link, so a later automatic connection does not carry
    // the player off to it.
    _isWaitingForConnect = false;
    // A join that was under way will never be answered: let the menus go on.
    EndJoinAttempt();
    App().GetLog().Info("Disconnected: " + std::string(mp::protocol::DisconnectCauseName(cause)));
    // Only this cause is answered at once; for the others the next try is left to ConnectionKeeper
    // and its pauses.
    if (cause == DisconnectCause::Exception) {
        ConnectToService();
    }
}

void NetworkManager::CreateRoom(int sceneIndex) {
    mp::protocol::RoomOptions options;
    options.maxPlayers = MAX_ROOM_PLAYERS;
    options.properties = {{MAP_PROP_KEY, Value(static_cast<int32_t>(sceneIndex))}};
    options.lobbyProperties = {MAP_PROP_KEY};
    options.publishUserId = true;
    // A request that was not sent gets no answer from the relay, so the failure handler is called
    // directly to end the attempt and free the menus.
    if (!_client->CreateRoom("", options)) {
        OnCreateRoomFailed(RoomErrorCode::InvalidOptions, "the request could not be sent");
    }
}

// No room of this location could be joined, so one is made. The attempt stays in progress:
// OnJoinedRoom or OnCreateRoomFailed ends it.
void NetworkManager::OnJoinRandomFailed(RoomErrorCode, const std::string&) {
    CreateRoom(_sceneIndex);
}

void NetworkManager::OnCreatedRoom() {
    _client->LoadLevel(_sceneIndex);
}

void NetworkManager::OnJoinedRoom() {
    const auto& room = _client->CurrentRoom();
    const auto map = room.properties.find(MAP_PROP_KEY);
    App().GetLog().Info(
        engine::Format("Joined room {0} of location {1} as actor {2} with {3} players.", room.name,
                       map != room.properties.end() ? mp::protocol::ToString(map->second) : "?",
                       _client->LocalActorNumber(), room.players.size()));
    _isConnectionInProgress = false;
    ConnectionInProgressEvent.Invoke(false);
    RefreshRoomPlayers();
}

void NetworkManager::OnJoinRoomFailed(RoomErrorCode code, const std::string& message) {
    App().GetLog().Error(engine::Format("Joining the room failed with error code {0} and error message {1}",
                                        static_cast<int>(code), message));
    EndJoinAttempt();
}

void NetworkManager::OnCreateRoomFailed(RoomErrorCode code, const std::string& message) {
    _isConnectionInProgress = false;
    ConnectionInProgressEvent.Invoke(false);
    App().GetLog().Error(engine::Format("Room creation failed with error code {0} and error message {1}",
                                        static_cast<int>(code), message));
}

void NetworkManager::OnLeftRoom() {
    // While a request is waiting, the room was left to move to another location, and a detour
    // through the main menu would get in its way.
    if (!_isWaitingForConnect) {
        App().LoadScene(0);
    }
}

void NetworkManager::OnPlayerEntered(const RoomPlayer& player) {
    // The list is refreshed before the event, so its handlers already find the new player through
    // GetPlayer.
    RefreshRoomPlayers();
    PlayerEnteredRoomEvent.Invoke(player);
}

void NetworkManager::OnPlayerLeft(const RoomPlayer& player) {
    // By the time the event is raised the player is gone from RoomPlayers; handlers have to use
    // the record passed to them.
    RefreshRoomPlayers();
    PlayerLeftRoomEvent.Invoke(player);
}

void NetworkManager::OnPlayerAwayChanged(const RoomPlayer& player) {
    RefreshRoomPlayers();
    PlayerAwayChangedEvent.Invoke(player);
}

void NetworkManager::OnRejoinedRoom(std::span<const std::int32_t>) {
    App().GetLog().Info(engine::Format("Back in room {0} as actor {1}.", _client->CurrentRoom().name,
                                       _client->LocalActorNumber()));
    RefreshRoomPlayers();  // players who left meanwhile are gone from the list
}

void NetworkManager::OnRejoinFailed(mp::client::RejoinFailure reason) {
    const int location = App().ActiveSceneIndex();
    // Scene 0 is the main menu and has no room to go back to, so a restart there is handled like
    // any other loss.
    if (reason == mp::client::RejoinFailure::RelayRestarted && location > 0) {
        // The relay lost its rooms: enter the same location again once back on the service.
        App().GetLog().Info(engine::Format("The server restarted; entering location {0} again.", location));
        EndJoinAttempt();
        _isWaitingForConnect = true;
        _mapIndexToConnect = location;
        return;
    }
    App().GetLog().Info("The room was lost while the connection was down.");
    App().LoadScene(0);
}

void NetworkManager::OnPlayerPropertiesUpdated(const RoomPlayer& player, const mp::protocol::Properties&) {
    // Holders of a record see its level and character change without a rebuild.
    for (auto& record : _records) {
        if (record->actorNumber == player.actorNumber) {
            *record = player;
        }
    }
    // The records are written in place and the membership is unchanged, so RoomPlayersChangedEvent
    // is not raised; listeners that show levels or characters need this event.
    PlayerPropertiesChangedEvent.Invoke(player);
}

void NetworkManager::OnEvent(std::uint8_t code, const Value& content, std::int32_t senderActor,
                             bool fromCache) {
    // During a scene load the objects that should hear the event may not exist yet, so it is
    // stored by value for ReleaseHeldEvents.
    if (_holdEventsSince) {
        _heldEvents.push_back({code, content, senderActor, fromCache});
        return;
    }
    EventReceived.Invoke(RoomEvent{code, content, senderActor, fromCache});
}

void NetworkManager::OnFriendsListUpdated(const std::vector<FriendInfo>& friends) {
    _isFriendsListReady = true;
    _friendsList = friends;
}

void NetworkManager::OnLoadSceneRequested(std::int32_t sceneIndex) {
    if (sceneIndex < 1 || App().Content().FindScene(sceneIndex) == nullptr) {
        // A room that names a scene this game does not have would leave the player in no place at all.
        App().GetLog().Error(engine::Format(
            "Refused to load scene {0} of the room: it is not a location of this game.", sceneIndex));
        // Leaving leads to OnLeftRoom, which loads the main menu unless another location is
        // waiting.
        if (InRoom()) {
            _client->LeaveRoom();
        }
        return;
    }
    // The hold starts before the load is asked for, so that events arriving from then on are
    // queued and the scene-loaded event finds a hold to end.
    _holdEventsSince = App().Time().frameCount;
    App().LoadScene(sceneIndex);
}

void NetworkManager::OnEventRefused(std::uint8_t code, std::int32_t retryAfterMs) {
    EventRefusedEvent.Invoke(code, retryAfterMs);
}

void NetworkManager::OnRequestRefused(mp::protocol::MessageType request, mp::protocol::RefusalCause cause) {
    RequestRefusedEvent.Invoke(request, cause);
}

}  // namespace game
