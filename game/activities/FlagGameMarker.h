#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "game/activities/GameState.h"
#include "game/net/RoomEvent.h"
#include "game/world/InteractablePlace.h"
#include "multiplayer/client/IRelayListener.h"

namespace mp::client {
class RelayClient;
}

namespace game {

// The start place of the flag game: counts the players standing on it, runs the start countdown and
// holds the game's state. The master client decides every change of state and tells the room; every
// client counts and shows. While a match runs, a player who steps on can join it with a button.
class FlagGameMarker : public InteractablePlace, private mp::client::IRelayListener {
public:
    static FlagGameMarker* Instance(engine::Application& app);

    // "flagSpawnRadius" (world units), "markerView" (path below this object), "minimalPlayerCount",
    // "startWaitingTime" and "gameDuration" (seconds), and the place's "playerTag".
    void Configure(const nlohmann::json& properties) override;

    void LocalPlayerJoinGame();  // the join-flag button
    void EndGame();              // the match clock ran out; the master switches to Initial
    void ShowGamePanel();        // to a player standing on the marker
    void SetFlagOwner(int actorNumber) { _flagOwnerActorNumber = actorNumber; }

    float FlagSpawnRadius() const { return _flagSpawnRadius; }
    float GameDuration() const { return _gameDuration; }
    int MinimalPlayerCount() const { return _minimalPlayerCount; }
    float StartWaitingTime() const { return _startWaitingTime; }
    GameState State() const { return _state; }
    bool IsGameActive() const { return _state == GameState::Started; }
    float WaitingTimer() const { return _waitingTimer; }
    float GameTime() const { return _gameTime; }
    int FlagOwnerActorNumber() const { return _flagOwnerActorNumber; }
    const std::vector<int>& PlayersInMarker() const { return _playersInMarker; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;
    void OnPlayerEnter() override;
    void OnPlayerExit() override;
    void ShowUI(bool) override {}  // the marker never shows the action button

private:
    void OnPlayerEntered(const mp::client::RoomPlayer& player) override;
    void OnPlayerLeft(const mp::client::RoomPlayer& player) override;

    void AddPlayer(int actorNumber);
    void RemovePlayer(int actorNumber);
    void OnPlayersCountChangedUI();
    void CheckState();
    void SetMasterState(GameState state);
    void SwitchState(GameState state);
    void OnGameStarted();
    void OnGameEnded();
    void ShowInitialPanel();
    void ShowWaitingPanel();
    void ShowJoinButton();
    void HideAllUI();
    void SendPlayerJoinMsg(int actorNumber, bool isOn);
    void SendSetState(int actorNumber);
    void ReceiveEvent(const RoomEvent& e);
    void ReceivePlayerJoinMessage(const RoomEvent& e);
    void ReceiveSwitchStateMessage(const RoomEvent& e);
    void ReceiveSetStateMessage(const RoomEvent& e);
    bool IsMaster() const;  // the master client, or no room at all
    int LocalActor() const;

    float _flagSpawnRadius = 5.0f;
    std::string _markerViewPath = "View";
    engine::Ref<engine::GameObject> _markerView;
    int _minimalPlayerCount = 2;
    float _startWaitingTime = 10.0f;
    float _gameDuration = 120.0f;
    std::vector<int> _playersInMarker;  // actor numbers, no repeats
    GameState _state = GameState::Initial;
    float _waitingTimer = 0.0f;  // seconds left of the countdown
    float _gameTime = 0.0f;      // seconds since the match started, up to _gameDuration
    int _flagOwnerActorNumber = -1;
    engine::Connection _eventReceived;
    mp::client::RelayClient* _listenedClient = nullptr;
};

}  // namespace game
