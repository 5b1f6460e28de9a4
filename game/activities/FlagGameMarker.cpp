// The flag game's start marker. Sections: setup and the room's callbacks; stepping on and off and the
// count; the master's state decisions and the switch every client makes; the panels; the messages.
#include "game/activities/FlagGameMarker.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "game/activities/FlagGameManager.h"
#include "game/net/EventCodes.h"
#include "game/net/NetworkManager.h"
#include "game/ui/GameManager.h"
#include "multiplayer/client/RelayClient.h"

namespace game {

namespace {
using mp::protocol::Value;
using mp::protocol::ValueArray;

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

FlagGameMarker* FlagGameMarker::Instance(engine::Application& app) {
    return app.Services().Get<FlagGameMarker>();
}

// The base class reads its own properties first. A lower bound of one player means an empty marker
// can't satisfy the count test in CheckState.
void FlagGameMarker::Configure(const nlohmann::json& p) {
    InteractablePlace::Configure(p);
    engine::ReadProperties(p, {{"flagSpawnRadius", _flagSpawnRadius, engine::RaisedTo(0.0f)},
                               {"markerView", _markerViewPath},
                               {"minimalPlayerCount", _minimalPlayerCount, engine::RaisedTo(1)},
                               {"startWaitingTime", _startWaitingTime, engine::RaisedTo(0.0f)},
                               {"gameDuration", _gameDuration, engine::RaisedTo(1.0f)}});
}

// FindChild may yield no view, so every later use of _markerView tests it first.
void FlagGameMarker::Awake() {
    App().Services().Set<FlagGameMarker>(this);
    _markerView = Object().FindChild(_markerViewPath);
}

void FlagGameMarker::OnDestroy() {
    App().Services().Clear<FlagGameMarker>(this);
}

// With no network manager nothing is subscribed, and the marker then works alone because IsMaster
// answers true. The client is remembered so that OnDisable takes the listener off the same object
// it was added to.
void FlagGameMarker::OnEnable() {
    NetworkManager* net = NetworkManager::Instance(App());
    if (!net) {
        return;
    }
    _eventReceived = net->EventReceived.Subscribe([this](const RoomEvent& e) { ReceiveEvent(e); });
    if ((_listenedClient = net->Client())) {
        _listenedClient->AddListener(this);
    }
}

void FlagGameMarker::OnDisable() {
    _eventReceived.Disconnect();
    if (_listenedClient) {
        _listenedClient->RemoveListener(this);
        _listenedClient = nullptr;
    }
}

// Being outside a room counts as being the master, so the state decisions run by the same path
// offline.
bool FlagGameMarker::IsMaster() const {
    NetworkManager* net = NetworkManager::Instance(App());
    return !net || !net->InRoom() || net->IsMasterClient();
}

int FlagGameMarker::LocalActor() const {
    NetworkManager* net = NetworkManager::Instance(App());
    return net ? net->LocalActorNumber() : 0;
}

// Only the newcomer is sent the full state; the others have followed the separate step and switch
// messages.
void FlagGameMarker::OnPlayerEntered(const mp::client::RoomPlayer& player) {
    if (IsMaster()) {
        SendSetState(player.actorNumber);
    }
}

void FlagGameMarker::OnPlayerLeft(const mp::client::RoomPlayer& player) {
    NetworkManager* net = NetworkManager::Instance(App());
    const int actor = player.actorNumber;
    // The master removes the leaver from the marker first, which may break off a countdown through
    // CheckState, then tells the others. During a match the participant list held by the manager
    // is a separate one and needs its own removal and message.
    if (IsMaster()) {
        RemovePlayer(actor);
        SendPlayerJoinMsg(actor, false);
        if (_state == GameState::Started) {
            if (FlagGameManager* manager = FlagGameManager::Instance(App())) {
                manager->RemovePlayer(actor);
                manager->SendJoinMsg(actor, false);
            }
        }
        return;
    }
    // The room names the next master only after the old one has left, so nobody would speak for
    // the master who left: every client drops it itself.
    if (net && net->InRoom() && actor == net->MasterActorNumber()) {
        RemovePlayer(actor);
        if (FlagGameManager* manager = FlagGameManager::Instance(App())) {
            manager->RemovePlayer(actor);
        }
    }
}

// ---- stepping on and off

void FlagGameMarker::OnPlayerEnter() {
    FlagGameManager* manager = FlagGameManager::Instance(App());
    if (manager && manager->IsGameActive() && manager->IsLocalPlayerInGame()) {
        return;  // a participant running over the marker is not gathering
    }
    InteractablePlace::OnPlayerEnter();
    const int local = LocalActor();
    // The local list changes before the message goes out, since the message reaches only the
    // others. On the master this call may already start the countdown, so the switch below reads
    // _state afterwards: with a minimum of 2, the second player to step on gets the waiting panel.
    AddPlayer(local);
    SendPlayerJoinMsg(local, true);
    switch (_state) {
        case GameState::Initial:
            ShowInitialPanel();
            break;
        case GameState::WaitingForStart:
            ShowWaitingPanel();
            break;
        case GameState::Started:
            ShowGamePanel();
            ShowJoinButton();
            break;
    }
}

// Unlike entering, this has no test for participants: a number not on the list is ignored by
// RemovePlayer here and on the receiving clients, and HideAllUI spares a participant's game panel.
void FlagGameMarker::OnPlayerExit() {
    InteractablePlace::OnPlayerExit();
    const int local = LocalActor();
    RemovePlayer(local);
    SendPlayerJoinMsg(local, false);
    HideAllUI();
}

// Serves both local steps and received ones. The list must hold each actor once, because its size
// is compared with the minimum: one player listed twice would satisfy a minimum of 2.
void FlagGameMarker::AddPlayer(int actorNumber) {
    if (Contains(_playersInMarker, actorNumber)) {
        return;
    }
    _playersInMarker.push_back(actorNumber);
    OnPlayersCountChangedUI();
    CheckState();
}

void FlagGameMarker::RemovePlayer(int actorNumber) {
    if (!Contains(_playersInMarker, actorNumber)) {
        return;
    }
    std::erase(_playersInMarker, actorNumber);
    OnPlayersCountChangedUI();
    CheckState();
}

void FlagGameMarker::OnPlayersCountChangedUI() {
    // WaitingForStart needs no refresh, as its panel is given only the remaining time and not the
    // count.
    if (_state == GameState::Started) {
        ShowGamePanel();
    } else if (_state == GameState::Initial) {
        ShowInitialPanel();
    }
}

// ---- states

void FlagGameMarker::CheckState() {
    // Other clients keep the same count but leave the state alone until the master's message
    // arrives.
    if (!IsMaster()) {
        return;
    }
    const int count = static_cast<int>(_playersInMarker.size());
    // With a minimum of 2, the second arrival moves Initial to WaitingForStart, and a drop to 1
    // moves it back. The count is tested before the timer, so a countdown that has run out can't
    // start a match with too few players. Started has no branch: players stepping off don't end a
    // match, EndGame does.
    if (_state == GameState::Initial) {
        if (count >= _minimalPlayerCount) {
            SetMasterState(GameState::WaitingForStart);
        }
    } else if (_state == GameState::WaitingForStart) {
        if (count < _minimalPlayerCount) {
            SetMasterState(GameState::Initial);
        } else if (_waitingTimer <= 0) {
            SetMasterState(GameState::Started);
        }
    }
}

// Switches this client first and then tells the others, who run the same SwitchState on receipt.
// The state travels as its number, which ToGameState checks at the other end.
void FlagGameMarker::SetMasterState(GameState state) {
    if (!IsMaster()) {
        return;
    }
    SwitchState(state);
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        net->RaiseEvent(FLAG_SWITCH_STATE_MSG_CODE, ReceiverGroup::Others,
                        Value(ValueArray{Value(static_cast<std::int32_t>(state))}));
    }
}

void FlagGameMarker::SwitchState(GameState state) {
    // A repeated state must do nothing, or it would rewind the countdown or start the match over.
    if (state == _state) {
        return;
    }
    const GameState previous = _state;
    // HideAllUI still sees the old state here. Going from waiting to Started therefore clears the
    // waiting panel for everyone; its exception for participants counts only when Started is the
    // state being left.
    HideAllUI();
    // The new state is in place before the match starts, so that what the start runs sees it.
    _state = state;
    switch (state) {
        case GameState::Started:
            OnGameStarted();
            break;
        case GameState::WaitingForStart:
            // Each entry begins a full countdown, so one broken off at 3 seconds doesn't resume
            // from there.
            _waitingTimer = _startWaitingTime;
            ShowWaitingPanel();
            break;
        case GameState::Initial:
            ShowInitialPanel();
            // Only a finished match clears the list. When a countdown is broken off, the players
            // still on the marker have to stay counted.
            if (previous == GameState::Started) {
                OnGameEnded();
            }
            break;
    }
}

// Everyone this client has listed on the marker becomes a participant. StartGame comes first
// because the panel shows the manager's results and the view test asks whether the local player is
// among them. For those who don't take part the view stays, so they can still find the place to
// join.
void FlagGameMarker::OnGameStarted() {
    _gameTime = 0;
    FlagGameManager* manager = FlagGameManager::Instance(App());
    if (manager) {
        manager->StartGame(_playersInMarker);
    }
    ShowGamePanel();
    if (manager && manager->IsLocalPlayerInGame() && _markerView) {
        _markerView->SetActive(false);
    }
}

// SwitchState has already shown the initial panel with the old list; it is shown again here, after
// the list is emptied, so that the count reads 0.
void FlagGameMarker::OnGameEnded() {
    if (_markerView) {
        _markerView->SetActive(true);
    }
    _playersInMarker.clear();
    _flagOwnerActorNumber = -1;
    // Whoever still stands here counts again only after stepping off and on.
    ShowInitialPanel();
}

// On other clients this does nothing, and their match state lasts until the master's switch
// arrives.
void FlagGameMarker::EndGame() {
    if (IsMaster()) {
        SetMasterState(GameState::Initial);
    }
}

// Every client runs both clocks for display, but only the master acts on the countdown, through
// CheckState. From 10 seconds with steps of 0.5 the timer reaches 0 on the twentieth update, and
// that same update starts the match. Reaching _gameDuration only holds _gameTime there; the end of
// the match comes through EndGame.
void FlagGameMarker::Update(float dt) {
    if (_state == GameState::WaitingForStart) {
        _waitingTimer = std::max(0.0f, _waitingTimer - dt);
        CheckState();
    } else if (_state == GameState::Started) {
        _gameTime = std::min(_gameDuration, _gameTime + dt);
    }
}

// Joining leaves the marker's state and list untouched; only the manager learns of the new
// participant. The view is then hidden as it is for those who played from the start.
void FlagGameMarker::LocalPlayerJoinGame() {
    if (FlagGameManager* manager = FlagGameManager::Instance(App())) {
        manager->OnLocalPlayerJoined(LocalActor());
    }
    if (GameManager* menu = GameManager::Instance(App())) {
        menu->ShowJoinFlagButton(false);
    }
    if (_markerView) {
        _markerView->SetActive(false);
    }
}

// ---- panels, only for a player standing on the marker

void FlagGameMarker::ShowInitialPanel() {
    GameManager* menu = GameManager::Instance(App());
    if (IsPlayerIn && menu) {
        menu->ShowFlagInitialPanel(static_cast<int>(_playersInMarker.size()), _minimalPlayerCount);
    }
}

void FlagGameMarker::ShowWaitingPanel() {
    GameManager* menu = GameManager::Instance(App());
    if (IsPlayerIn && menu) {
        menu->ShowFlagWaitingPanel(_waitingTimer);
    }
}

void FlagGameMarker::ShowGamePanel() {
    GameManager* menu = GameManager::Instance(App());
    FlagGameManager* manager = FlagGameManager::Instance(App());
    NetworkManager* net = NetworkManager::Instance(App());
    // The network manager is required here because the panel looks up each result's player in the
    // room's list.
    if (IsPlayerIn && menu && manager && net) {
        menu->ShowFlagGamePanel(_gameTime, manager->Results(), net->RoomPlayers());
    }
}

void FlagGameMarker::ShowJoinButton() {
    GameManager* menu = GameManager::Instance(App());
    if (IsPlayerIn && menu) {
        menu->ShowJoinFlagButton(true);
    }
}

void FlagGameMarker::HideAllUI() {
    FlagGameManager* manager = FlagGameManager::Instance(App());
    // A participant may step off the marker in mid-match, and OnPlayerExit then calls this; the
    // game panel has to stay up for them.
    if (_state == GameState::Started && manager && manager->IsLocalPlayerInGame()) {
        return;
    }
    if (GameManager* menu = GameManager::Instance(App())) {
        menu->HideFlagInitialPanel();
        menu->HideFlagWaitingPanel();
        menu->HideFlagGamePanel();
        menu->ShowJoinFlagButton(false);
    }
}

// ---- messages

void FlagGameMarker::SendPlayerJoinMsg(int actorNumber, bool isOn) {
    // The order, actor number and then on or off, must match the indices read in
    // ReceivePlayerJoinMessage. The sender is left out because it has already changed its own
    // list.
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        net->RaiseEvent(FLAG_PLAYER_JOIN_MSG_CODE, ReceiverGroup::Others,
                        Value(ValueArray{Value(static_cast<std::int32_t>(actorNumber)), Value(isOn)}));
    }
}

// Packs the whole state for one actor. The seven values are read back by index in
// ReceiveSetStateMessage, so a change of order or type has to be made in both places.
void FlagGameMarker::SendSetState(int actorNumber) {
    NetworkManager* net = NetworkManager::Instance(App());
    FlagGameManager* manager = FlagGameManager::Instance(App());
    if (!net) {
        return;
    }
    // Two parallel arrays: entry i of both belongs to the same result. Without a manager both stay
    // empty, which still passes the receiver's length check.
    std::vector<std::int32_t> actors;
    std::vector<float> times;
    if (manager) {
        for (const PlayerResult& r : manager->Results()) {
            actors.push_back(r.ActorNumber);
            times.push_back(r.FlagTime);
        }
    }
    const std::vector<std::int32_t> onMarker(_playersInMarker.begin(), _playersInMarker.end());
    net->RaiseEvent(
        FLAG_SET_STATE_MSG_CODE, std::vector<int>{actorNumber},
        Value(ValueArray{Value(static_cast<std::int32_t>(_state)), Value(_waitingTimer), Value(_gameTime),
                         Value(std::move(actors)), Value(std::move(times)), Value(onMarker),
                         Value(static_cast<std::int32_t>(_flagOwnerActorNumber))}));
}

void FlagGameMarker::ReceiveEvent(const RoomEvent& e) {
    switch (e.code) {
        case FLAG_PLAYER_JOIN_MSG_CODE:
            ReceivePlayerJoinMessage(e);
            break;
        case FLAG_SWITCH_STATE_MSG_CODE:
            ReceiveSwitchStateMessage(e);
            break;
        case FLAG_SET_STATE_MSG_CODE:
            ReceiveSetStateMessage(e);
            break;
        // The room event carries other codes too, so an unknown one is no error.
        default:
            break;
    }
}

namespace {
// The range test relies on Initial being the lowest and Started the highest value of the enum. A
// state added outside that range would be refused here.
std::optional<GameState> ToGameState(int value) {
    if (value < static_cast<int>(GameState::Initial) || value > static_cast<int>(GameState::Started)) {
        return std::nullopt;
    }
    return static_cast<GameState>(value);
}

bool IsFromMaster(engine::Application& app, const RoomEvent& e) {
    NetworkManager* net = NetworkManager::Instance(app);
    return net && net->IsFromMaster(e);
}
}  // namespace

void FlagGameMarker::ReceivePlayerJoinMessage(const RoomEvent& e) {
    PayloadReader read(e.content);
    const auto actor = read.Int(0);
    const auto isOn = read.Bool(1);
    // The values may be dereferenced only after this test.
    if (read.Failed()) {
        App().GetLog().Error(engine::Format("Can't parse flag join message. Error: {0}", read.Error()));
        return;
    }
    // Only the master speaks for another player (one who left the room).
    if (!NamesItsSender(e, *actor) && !IsFromMaster(App(), e)) {
        App().GetLog().Error(engine::Format("Dropped a flag marker step of player {0} sent by player {1}.",
                                            *actor, e.senderActor));
        return;
    }
    *isOn ? AddPlayer(*actor) : RemovePlayer(*actor);
}

void FlagGameMarker::ReceiveSwitchStateMessage(const RoomEvent& e) {
    PayloadReader read(e.content);
    const auto value = read.Int(0);
    // The value is tested before conversion because a failed read leaves it empty.
    const auto state = value ? ToGameState(*value) : std::nullopt;
    if (read.Failed() || !state) {
        App().GetLog().Error(engine::Format("Can't parse flag switch state message. Error: {0}",
                                            read.Failed() ? read.Error() : "no such state"));
        return;
    }
    if (!IsFromMaster(App(), e)) {
        App().GetLog().Error(engine::Format(
            "Dropped a flag game state sent by player {0}: not the master client.", e.senderActor));
        return;
    }
    // SwitchState rather than SetMasterState: the master has already told every other client.
    SwitchState(*state);
}

// All checks come before the first change, so a refused message leaves the marker as it was. The
// first error found is the one logged.
void FlagGameMarker::ReceiveSetStateMessage(const RoomEvent& e) {
    PayloadReader read(e.content);
    const auto value = read.Int(0);
    const auto waitingTimer = read.Float(1);
    const auto gameTime = read.Float(2);
    const auto actors = read.IntArray(3);
    const auto flagTimes = read.FloatArray(4);
    const auto onMarker = read.IntArray(5);
    const auto flagOwner = read.Int(6);
    std::string error = read.Failed() ? read.Error() : std::string();
    const auto state = value ? ToGameState(*value) : std::nullopt;
    if (error.empty() && !state) {
        error = "no such state";
    } else if (error.empty() && actors->size() != flagTimes->size()) {
        error = "the results and their flag times differ in length";
    } else if (error.empty() && (!std::isfinite(*waitingTimer) || !std::isfinite(*gameTime))) {
        error = "a time is not a number";
    }
    if (!error.empty()) {
        App().GetLog().Error(engine::Format("Can't parse flag set state message. Error: {0}", error));
        return;
    }
    if (!IsFromMaster(App(), e)) {
        App().GetLog().Error(engine::Format(
            "Dropped a flag game state sent by player {0}: not the master client.", e.senderActor));
        return;
    }
    // The list is replaced before the switch, which hands it to StartGame or shows its size.
    // Repeats are dropped to keep each actor listed once.
    _playersInMarker.clear();
    for (int actor : *onMarker) {
        if (!Contains(_playersInMarker, actor)) {
            _playersInMarker.push_back(actor);
        }
    }
    SwitchState(*state);
    // The times must follow SwitchState, which resets them: a newcomer with 4 seconds left to wait
    // would otherwise begin again at the full 10. The flag owner follows for the same reason,
    // since the end of a match sets it to -1.
    _gameTime = std::clamp(*gameTime, 0.0f, _gameDuration);
    _waitingTimer = std::max(0.0f, *waitingTimer);
    _flagOwnerActorNumber = *flagOwner;
    if (_state == GameState::Started) {
        if (FlagGameManager* manager = FlagGameManager::Instance(App())) {
            const std::vector<int> participants(actors->begin(), actors->end());
            // SwitchState may have started the match with the players now on the marker; this call
            // gives the manager the real participants, with their times and the flag's owner.
            manager->SetGameStarted(_gameTime, participants, *flagTimes, _flagOwnerActorNumber);
        }
    }
}

}  // namespace game
