/*
 * Drives a portal through its states from three sources: its own timers, room messages and the
 * view's events. On the master, CheckSchedule calls ShowPortal, which starts the view and
 * announces the destination; other clients reach ShowPortal through the start message or, if they
 * join late, the already-opened message. The view's opened event makes the portal enterable, and
 * its closed event makes it ready for the next appearance. An accepting player passes through
 * WaitForInitiator and OnPortalInitiated, which choose between travelling now and waiting for the
 * delay.
 */
#include "game/activities/PortalController.h"

// Map: configuration and subscriptions; the frame (schedule, life, delay); messages in; opening and
// closing; acceptance and travel.

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "game/activities/PortalBase.h"
#include "game/core/PlayerData.h"
#include "game/net/EventCodes.h"
#include "game/net/PackedDateTime.h"
#include "game/ui/GameManager.h"

namespace game {

namespace {
using mp::protocol::Value;
using mp::protocol::ValueArray;
}  // namespace

// ---- configuration and subscriptions

void PortalController::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"portalMsgOffset", _portalMsgOffset,
                                [](const nlohmann::json& v) {
                                    // Read as an int so that a negative or large value is rejected
                                    // before it is narrowed to eight bits. The offset is added to
                                    // the portal message codes, so portals with different offsets
                                    // don't react to each other's messages.
                                    const int offset = v.get<int>();
                                    if (offset < 0 || offset > MaxMsgOffset) {
                                        throw std::invalid_argument("must be 0, 1 or 2");
                                    }
                                    return static_cast<std::uint8_t>(offset);
                                }},
                               {"portalView", _portalViewPath},
                               {"spawnDelay", _spawnDelay, engine::Positive},
                               {"lifeTime", _lifeTime},
                               {"initialDelayTime", _initialDelayTime}});
}

void PortalController::Awake() {
    // A provisional anchor for the schedule, replaced when the room's start time arrives or this
    // client opens the portal as master.
    _roomStartTime = App().Clock().Now();
    if (engine::GameObject* view = Object().FindChild(_portalViewPath)) {
        _portalView = view->GetComponent<PortalBase>();
    }
    if (!_portalView) {
        App().GetLog().Error(engine::Format("Portal {0} has no view {1}.", Object().Name(), _portalViewPath));
    }
}

void PortalController::OnEnable() {
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        _eventReceived = net->EventReceived.Subscribe([this](const RoomEvent& e) { ReceiveEvent(e); });
        _playerEntered =
            net->PlayerEnteredRoomEvent.Subscribe([this](const RoomPlayer& p) { OnPlayerEntered(p); });
    }
    if (PortalBase* view = View()) {
        _viewOpened = view->PortalOpenedEvent.Subscribe([this] { OnPortalShown(); });
        _viewClosed = view->PortalClosedEvent.Subscribe([this] { OnPortalClosed(); });
    }
}

void PortalController::OnDisable() {
    _eventReceived.Disconnect();
    _playerEntered.Disconnect();
    _viewOpened.Disconnect();
    _viewClosed.Disconnect();
}

bool PortalController::IsMaster() const {
    const NetworkManager* net = NetworkManager::Instance(App());
    // Playing offline, this client decides alone.
    return !net || !net->IsConnected() ? true : net->IsMasterClient();
}

float PortalController::GetLastSeconds(const engine::DateTime& dateTime) const {
    return static_cast<float>(App().Clock().Now().TotalSecondsSince(dateTime));
}

// ---- the frame

void PortalController::Update(float dt) {
    // The life doesn't run during StartAnimation, so the opening takes nothing from the time the
    // portal can be used.
    CheckSchedule();
    switch (_state) {
        case PortalState::Initial:
        case PortalState::WaitingForInitiator:
        case PortalState::WaitingDelay:
        case PortalState::Ready:
            TimerLife -= dt;
            if (TimerLife <= 0.0f) {
                End();
            }
            break;
        default:
            break;
    }
    // Tested after the life: if End has just run, the state is EndAnimation and the delay no
    // longer counts.
    if (_state == PortalState::WaitingDelay) {
        _delayTimer -= dt;
        if (_delayTimer <= 0.0f) {
            Ready();
            if (_isPlayerIn) {
                DoJoinLocation();
            }
        }
    }
}

void PortalController::CheckSchedule() {
    if (_state != PortalState::Closed || !IsMaster() || !View()) {
        return;
    }
    const float elapsed = GetLastSeconds(_roomStartTime);
    // With a spawn delay of 120 s, 121 s elapsed leaves a remainder of 1 and opens the portal; 126
    // s leaves 6, so it waits for 240. The first interval must pass completely. The window is
    // needed because a frame rarely falls exactly on a multiple.
    if (elapsed > _spawnDelay && std::fmod(elapsed, _spawnDelay) <= AppearanceWindow) {
        // Adding the opening time lifts the value above _lifeTime, which ShowPortal takes as the
        // sign to play the animation. A view with an opening time of 0 is shown open at once with
        // a full life.
        ShowPortal(_lifeTime + View()->StartAnimTime());
    }
}

// ---- messages in

void PortalController::ReceiveEvent(const RoomEvent& e) {
    // This code carries no offset: every portal in the room takes the same start time.
    if (e.code == ROOM_START_TIME_MESSAGE_CODE) {
        ReceiveRoomStartTime(e);
    } else if (e.code == PORTAL_INITIATOR_MESSAGE_CODE + _portalMsgOffset) {
        ReceiveInitiatorMessage(e);
    } else if (e.code == PORTAL_START_MESSAGE_CODE + _portalMsgOffset) {
        ReceiveStartMessage(e);
    } else if (e.code == PORTAL_ALREADY_OPENED_MSG_CODE + _portalMsgOffset) {
        ReceiveAlreadyOpenedMessage(e);
    }
}

void PortalController::LogParseError(const std::string& error) {
    App().GetLog().Error(engine::Format("Can't parse portal message. Error: {0}", error));
}

void PortalController::ReceiveRoomStartTime(const RoomEvent& e) {
    const NetworkManager* net = NetworkManager::Instance(App());
    if (!net || !net->IsMasterDecision(e)) {
        return;
    }
    PayloadReader reader(e.content);
    const auto packed = reader.Long(0);
    if (!packed) {
        LogParseError(reader.Error());
        return;
    }
    _roomStartTime = UnpackToLocal(*packed, App().Clock());
}

void PortalController::ReceiveInitiatorMessage(const RoomEvent& e) {
    PayloadReader reader(e.content);
    const auto actor = reader.Int(0);
    if (!actor) {
        LogParseError(reader.Error());
        return;
    }
    if (!NamesItsSender(e, *actor)) {
        App().GetLog().Error(engine::Format(
            "Dropped a portal initiator message of actor {0} naming actor {1}.", e.senderActor, *actor));
        return;
    }
    // The first acceptance heard wins and later ones are ignored until End sets the number back to
    // -1.
    if (_initiatorNumber != -1) {
        return;
    }
    _initiatorNumber = *actor;
    OnPortalInitiated(_initialDelayTime);
}

void PortalController::ReceiveStartMessage(const RoomEvent& e) {
    const NetworkManager* net = NetworkManager::Instance(App());
    // The master has already opened its own portal in ShowPortal before sending this message.
    if (IsMaster() || !net || !net->IsFromMaster(e)) {
        return;
    }
    PayloadReader reader(e.content);
    const auto location = reader.Int(0);
    if (!location) {
        LogParseError(reader.Error());
        return;
    }
    if (!View()) {
        return;
    }
    _locationId = *location;
    ShowPortal(_lifeTime + View()->StartAnimTime());
}

void PortalController::ReceiveAlreadyOpenedMessage(const RoomEvent& e) {
    const NetworkManager* net = NetworkManager::Instance(App());
    if (!net || !net->IsFromMaster(e) || !View()) {
        return;
    }
    PayloadReader reader(e.content);
    const auto state = reader.Int(0);
    const auto lifeLeft = reader.Float(1);
    const auto delayLeft = reader.Float(2);
    const auto location = reader.Int(3);
    // One check covers the four reads, so the values are dereferenced only if all of them
    // succeeded.
    if (reader.Failed()) {
        LogParseError(reader.Error());
        return;
    }
    // NaN would pass through the clamp unchanged, and a NaN timer never compares as <= 0, so the
    // portal would not close.
    if (!std::isfinite(*lifeLeft) || !std::isfinite(*delayLeft)) {
        LogParseError("the times must be finite numbers");
        return;
    }
    // A portal never lives longer than its own life, so a sender's larger or negative time is cut to it.
    const float life = std::clamp(*lifeLeft, 0.0f, _lifeTime);
    const float delay = std::clamp(*delayLeft, 0.0f, _lifeTime);
    _locationId = *location;
    // The clamped life never exceeds _lifeTime, so ShowPortal(life) shows the portal open at once,
    // and the view's event sets the state to Initial before the call returns. WaitForDelay and
    // Ready must therefore come after it, or their state would be overwritten.
    switch (static_cast<PortalState>(*state)) {
        case PortalState::StartAnimation:
            ShowPortal(_lifeTime + View()->StartAnimTime());
            break;
        case PortalState::Initial:
        case PortalState::WaitingForInitiator:
            ShowPortal(life);
            break;
        case PortalState::WaitingDelay:
            ShowPortal(life);
            WaitForDelay(delay);
            break;
        case PortalState::Ready:
            ShowPortal(life);
            Ready();
            if (_isPlayerIn) {
                DoJoinLocation();
            }
            break;
        default:
            break;
    }
}

void PortalController::OnPlayerEntered(const RoomPlayer& player) {
    if (_state == PortalState::EndAnimation || _state == PortalState::Closed) {
        return;
    }
    NetworkManager* net = NetworkManager::Instance(App());
    // Asks for a real master instead of using IsMaster, which is also true offline, where there is
    // nobody to inform.
    if (!net || !net->IsMasterClient()) {
        return;
    }
    // The order must match the indices read in ReceiveAlreadyOpenedMessage: state, life, delay,
    // location.
    const EventContent content =
        ValueArray{Value(static_cast<std::int32_t>(_state)), Value(TimerLife), Value(_delayTimer),
                   Value(static_cast<std::int32_t>(_locationId))};
    net->RaiseEvent(PORTAL_ALREADY_OPENED_MSG_CODE + _portalMsgOffset, std::vector<int>{player.actorNumber},
                    content);
}

// ---- opening and closing

void PortalController::ShowPortal(float timeRemains) {
    // State and TimerLife are set before the view is called, because SetOpened raises its event
    // before returning: OnPortalShown then moves the state on to Initial and passes TimerLife to
    // the status icon.
    _state = PortalState::StartAnimation;
    if (timeRemains > _lifeTime) {
        TimerLife = _lifeTime;
        View()->Open();
    } else {
        App().GetLog().Info("Portal SET OPENED. Remain time set " + engine::Format("{0}", timeRemains));
        TimerLife = timeRemains;
        View()->SetOpened();
    }
    // Runs offline too, where this client counts as master. Moving the anchor to now makes the
    // next appearance count from this opening.
    if (IsMaster()) {
        _locationId = GetRandomLocationIndex();
        _roomStartTime = App().Clock().Now();
        if (NetworkManager* net = NetworkManager::Instance(App())) {
            net->RaiseEvent(PORTAL_START_MESSAGE_CODE + _portalMsgOffset, ReceiverGroup::Others,
                            EventContent(ValueArray{Value(static_cast<std::int32_t>(_locationId))}));
        }
    }
}

// Takes the current scene out of a copy of the list, so a portal never leads back to where it
// stands: in scene 3, seven of the eight default locations remain. The list must hold at least one
// other location.
int PortalController::GetRandomLocationIndex() {
    const int current = App().ActiveSceneIndex();
    std::vector<int> pool = _locationsPull;
    if (std::find(pool.begin(), pool.end(), current) != pool.end()) {
        std::erase(pool, current);
    }
    assert(!pool.empty());
    return pool[static_cast<std::size_t>(App().Rng().Range(0, static_cast<int>(pool.size())))];
}

void PortalController::OnPortalShown() {
    _state = PortalState::Initial;
    ShowStatusIcon();
}

void PortalController::ShowStatusIcon() {
    if (GameManager* menu = GameManager::Instance(App())) {
        menu->ShowStatusIcon("Portal", TimerLife);
    }
}

void PortalController::End() {
    // A player who accepted but is still waiting travels now instead of being left behind. This
    // must come before _isPlayerIn is cleared.
    if (_isPlayerIn) {
        DoJoinLocation();
    }
    _state = PortalState::EndAnimation;
    if (PortalBase* view = View()) {
        view->Close();
    }
    _isPlayerIn = false;
    _initiatorNumber = -1;
    if (GameManager* menu = GameManager::Instance(App())) {
        menu->HidePortalDialogPanel();
    }
}

void PortalController::OnPortalClosed() {
    // Only from this state can CheckSchedule open the portal again, so a new appearance waits for
    // the closing animation.
    _state = PortalState::Closed;
}

// ---- acceptance and travel

void PortalController::OnEnterPortal() {
    if (_state == PortalState::StartAnimation || _state == PortalState::EndAnimation ||
        _state == PortalState::Closed) {
        return;
    }
    if (GameManager* menu = GameManager::Instance(App())) {
        menu->ShowPortalDialogPanel(*this);
    }
}

void PortalController::OnPortalAccepted() {
    // Set before the switch because WaitForInitiator can run straight through to
    // OnPortalInitiated, which reads it.
    _isPlayerIn = true;
    switch (_state) {
        case PortalState::Initial:
            WaitForInitiator();
            break;
        case PortalState::WaitingDelay:
            ShowWaitingPanel();
            break;
        case PortalState::Ready:
            DoJoinLocation();
            break;
        // The dialog was answered too late; dropping the acceptance keeps it from carrying over to
        // the next opening.
        case PortalState::EndAnimation:
        case PortalState::Closed:
            _isPlayerIn = false;
            break;
        // Nothing to start here: the flag alone makes the player travel when the delay or the life
        // ends.
        case PortalState::StartAnimation:
        case PortalState::WaitingForInitiator:
            break;
    }
}

void PortalController::WaitForInitiator() {
    // Set before the message goes out, because OnPortalInitiated lets only a client in this state
    // travel as the initiator.
    _state = PortalState::WaitingForInitiator;
    ShowWaitingPanel();
    NetworkManager* net = NetworkManager::Instance(App());
    if (!net || !net->InRoom()) {
        // Alone, nobody can answer: this player is the first.
        _initiatorNumber = 1;
        OnPortalInitiated(_initialDelayTime);
        return;
    }
    // Sent to all, this client included, so the sender also learns from the incoming messages
    // whether it was first.
    net->RaiseEvent(PORTAL_INITIATOR_MESSAGE_CODE + _portalMsgOffset, ReceiverGroup::All,
                    EventContent(ValueArray{Value(static_cast<std::int32_t>(net->LocalActorNumber()))}));
}

void PortalController::OnPortalInitiated(float delayRemains) {
    const NetworkManager* net = NetworkManager::Instance(App());
    const int localActor = net && net->InRoom() ? net->LocalActorNumber() : 1;
    // If actors 3 and 5 both accept and 3 is heard first, client 3 travels here, while client 5
    // holds initiator 3 and goes on to the delay. Clients whose player hasn't accepted start the
    // delay as well.
    if (_state == PortalState::WaitingForInitiator && _initiatorNumber == localActor) {
        DoJoinLocation();
        return;
    }
    // Without a delay the portal is ready at once, and a player who has already accepted goes
    // along.
    if (delayRemains <= 0.0f) {
        Ready();
        if (_isPlayerIn) {
            DoJoinLocation();
        }
        return;
    }
    WaitForDelay(delayRemains);
}

void PortalController::WaitForDelay(float delayRemains) {
    _delayTimer = delayRemains;
    if (_isPlayerIn) {
        ShowWaitingPanel();
    }
    _state = PortalState::WaitingDelay;
}

void PortalController::Ready() {
    _state = PortalState::Ready;
}

void PortalController::DoJoinLocation() {
    // Stored before the join is requested, while the active scene is still the one being left.
    PlayerData::Of(App()).SetPrePortalLocation(App().ActiveSceneIndex());
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        net->JoinOrCreateLocation(_locationId);
    }
    ShowWaitingPanel();
}

void PortalController::ShowWaitingPanel() {
    // Acceptance, the delay and the join can each get here for the same trip; the flag keeps the
    // effect from starting twice.
    if (_isWaitingShown) {
        return;
    }
    _isWaitingShown = true;
    if (GameManager* menu = GameManager::Instance(App())) {
        menu->ShowPortalEffect();
    }
}

}  // namespace game
