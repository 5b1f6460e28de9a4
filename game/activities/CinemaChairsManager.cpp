/*
 * Keeps the occupancy of the cinema's chairs equal on all clients of a room. A chair the local
 * player takes or leaves reports here, and the change goes out as a pair of chair index and actor
 * number, -1 meaning free. Incoming messages are checked and applied to the chairs directly,
 * without being sent on. The master client also sends newcomers the whole state and frees the
 * chairs of players who are gone.
 */
#include "game/activities/CinemaChairsManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/input/InputState.h"
#include "engine/scene/Property.h"
#include "game/activities/CinemaChair.h"
#include "game/net/EventCodes.h"

namespace game {

namespace {
using mp::protocol::Value;
using mp::protocol::ValueArray;
}  // namespace

CinemaChairsManager* CinemaChairsManager::Instance(engine::Application& app) {
    return app.Services().Get<CinemaChairsManager>();
}

void CinemaChairsManager::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"chairs", _chairsPath}});
}

void CinemaChairsManager::Awake() {
    App().Services().Set<CinemaChairsManager>(this);
    if (engine::GameObject* holder = Object().FindChild(_chairsPath)) {
        // A chair's position in this list is its index in the network messages, so clients must
        // have the chairs in the same order. Children without a CinemaChair take no index: chair,
        // lamp, chair become 0 and 1.
        for (engine::Transform* child : holder->GetTransform().Children()) {
            if (auto* chair = child->Owner().GetComponent<CinemaChair>()) {
                _chairs.emplace_back(chair);
            }
        }
    }
    if (_chairs.empty()) {
        App().GetLog().Error(
            engine::Format("Cinema chairs {0} has no chairs under {1}.", Object().Name(), _chairsPath));
    }
}

void CinemaChairsManager::OnDestroy() {
    App().Services().Clear<CinemaChairsManager>(this);
}

void CinemaChairsManager::OnEnable() {
    // Without a network manager at this moment nothing is subscribed, and the chairs work only
    // locally until the component is enabled again.
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        _eventReceived = net->EventReceived.Subscribe([this](const RoomEvent& e) { ReceiveEvent(e); });
        _playerEntered =
            net->PlayerEnteredRoomEvent.Subscribe([this](const RoomPlayer& p) { OnPlayerEntered(p); });
    }
}

void CinemaChairsManager::OnDisable() {
    _eventReceived.Disconnect();
    _playerEntered.Disconnect();
}

CinemaChair* CinemaChairsManager::ChairAt(int index) const {
    // The index may come from a message, so both ends are checked: with 40 chairs, -1 and 40 give
    // null. The sign is tested before the cast, which would turn -1 into a huge number.
    return index >= 0 && static_cast<std::size_t>(index) < _chairs.size()
               ? _chairs[static_cast<std::size_t>(index)].Get()
               : nullptr;
}

bool CinemaChairsManager::GetChairIndex(const CinemaChair& chair, int& index) const {
    // The test runs before the decrement, so the unsigned counter stops cleanly: three chairs are
    // visited as 2, 1, 0. On failure index is left untouched.
    for (std::size_t i = _chairs.size(); i-- > 0;) {
        if (_chairs[i].Get() == &chair) {
            index = static_cast<int>(i);
            return true;
        }
    }
    App().GetLog().Error(engine::Format("Chair {0} not found!", chair.Object().Name()));
    return false;
}

void CinemaChairsManager::OnChairOccupied(CinemaChair& chair, int actorNumber) {
    int index = 0;
    if (GetChairIndex(chair, index)) {
        SendChairStateMessage(index, actorNumber);
        // Set only on this path, for the local player's own seat; seats taken through messages
        // never touch it. CinemaChair::OnInteraction compares itself with it to decide between
        // standing up and sitting down.
        _chairInUse = &chair;
    }
}

void CinemaChairsManager::OnChairReleased(CinemaChair& chair) {
    int index = 0;
    if (GetChairIndex(chair, index)) {
        SendChairStateMessage(index, -1);
        _chairInUse = nullptr;
    }
}

void CinemaChairsManager::SendInitialMessage(int targetPlayer) {
    NetworkManager* net = NetworkManager::Instance(App());
    if (!net) {
        return;
    }
    _states.clear();
    for (const auto& chair : _chairs) {
        // A chair that no longer exists is sent as free instead of being skipped, which keeps
        // positions equal to indices. Three chairs with actor 4 in the middle give -1, 4, -1.
        _states.push_back(chair ? chair->ActorNumber() : -1);
    }
    net->RaiseEvent(CINEMA_CHAIRS_INITIAL_MSG_CODE, std::vector<int>{targetPlayer},
                    ValueArray{Value(_states)});
}

void CinemaChairsManager::SendChairStateMessage(int index, int actorNumber) {
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        // Sent to the others only, because callers change their own chair themselves.
        net->RaiseEvent(CINEMA_CHAIR_STATE_MSG_CODE, ReceiverGroup::Others,
                        ValueArray{Value(static_cast<std::int32_t>(index)),
                                   Value(static_cast<std::int32_t>(actorNumber))});
    }
}

void CinemaChairsManager::SetAllChairs(const std::vector<std::int32_t>& states) {
    // With a different number of chairs the positions can't be matched, so the whole list is
    // ignored and the chairs stay as they are.
    if (states.size() != _chairs.size()) {
        return;
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i] < 0) {
            SetChairAvailable(static_cast<int>(i));
        } else {
            SetChairOccupied(static_cast<int>(i), states[i]);
        }
    }
}

void CinemaChairsManager::SetChairOccupied(int index, int actorNumber) {
    if (CinemaChair* chair = ChairAt(index)) {
        chair->SetOccupied(actorNumber);
    }
}

void CinemaChairsManager::SetChairAvailable(int index) {
    if (CinemaChair* chair = ChairAt(index)) {
        chair->SetAvailable();
    }
}

void CinemaChairsManager::ReceiveEvent(const RoomEvent& e) {
    if (e.code == CINEMA_CHAIR_STATE_MSG_CODE) {
        ReceiveChairStateMessage(e);
    } else if (e.code == CINEMA_CHAIRS_INITIAL_MSG_CODE) {
        ReceiveInitialMessage(e);
    }
}

void CinemaChairsManager::ReceiveInitialMessage(const RoomEvent& e) {
    const NetworkManager* net = NetworkManager::Instance(App());
    // Only the master's list is accepted, as it overwrites every chair at once.
    if (!net || !net->IsFromMaster(e)) {
        return;
    }
    PayloadReader reader(e.content);
    const auto states = reader.IntArray(0);
    if (!states) {
        App().GetLog().Error(engine::Format("Can't parse cinema chairs message. Error: {0}", reader.Error()));
        return;
    }
    SetAllChairs(*states);
}

void CinemaChairsManager::ReceiveChairStateMessage(const RoomEvent& e) {
    PayloadReader reader(e.content);
    const auto index = reader.Int(0);
    const auto actor = reader.Int(1);
    // Both values are read before this one check; they may be dereferenced only after it.
    if (reader.Failed()) {
        App().GetLog().Error(engine::Format("Can't parse cinema chair message. Error: {0}", reader.Error()));
        return;
    }
    const NetworkManager* net = NetworkManager::Instance(App());
    const CinemaChair* chair = ChairAt(*index);
    // A player takes and frees only a seat of its own; the master also frees the seats of leavers.
    const bool allowed =
        *actor >= 0 ? NamesItsSender(e, *actor)
                    : (chair && NamesItsSender(e, chair->ActorNumber())) || (net && net->IsFromMaster(e));
    if (!allowed) {
        App().GetLog().Error(
            engine::Format("Dropped a cinema chair message of actor {0} for chair {1} and actor {2}.",
                           e.senderActor, *index, *actor));
        return;
    }
    if (*actor >= 0) {
        SetChairOccupied(*index, *actor);
    } else {
        SetChairAvailable(*index);
    }
}

void CinemaChairsManager::OnPlayerEntered(const RoomPlayer& player) {
    const NetworkManager* net = NetworkManager::Instance(App());
    // Every client in the room may hear of the newcomer, but only the master answers, so the list
    // is not sent once per client.
    if (net && net->IsMasterClient()) {
        SendInitialMessage(player.actorNumber);
    }
}

void CinemaChairsManager::LateUpdate(float dt) {
    CinemaChair* inUse = _chairInUse.Get();
    // Jumping uses the same Interact as the action button. _chairInUse still points at the chair,
    // so its OnInteraction takes the branch for leaving. It stands before the network checks so
    // that it works offline too.
    if (inUse && engine::InputState::Of(App()).GetButtonDown("Jump")) {
        inUse->Interact();
    }
    NetworkManager* net = NetworkManager::Instance(App());
    if (!net || !net->IsConnected() || !net->IsMasterClient()) {
        return;
    }
    // The timer runs only while this client is the connected master. A client that becomes master
    // goes on from its own remaining time.
    _checkTimer -= dt;
    if (_checkTimer <= 0.0f) {
        CheckChairs();
        _checkTimer = CHECK_TIME;
    }
}

void CinemaChairsManager::CheckChairs() {
    NetworkManager* net = NetworkManager::Instance(App());
    if (!net) {
        return;
    }
    const auto& players = net->RoomPlayers();
    for (std::size_t i = 0; i < _chairs.size(); ++i) {
        const CinemaChair* chair = _chairs[i].Get();
        if (!chair || chair->ActorNumber() < 0) {
            continue;
        }
        // Actor numbers are compared with the current player list, so a seat is also freed when
        // its sitter left without sending a release.
        const bool present = std::any_of(players.begin(), players.end(), [&](const PlayerRef& p) {
            return p->actorNumber == chair->ActorNumber();
        });
        if (!present) {
            // Both calls are needed: the first frees the chair here, the second tells the other
            // clients, who accept it because it comes from the master.
            SetChairAvailable(static_cast<int>(i));
            SendChairStateMessage(static_cast<int>(i), -1);
        }
    }
}

}  // namespace game
