/*
 * Keeps one avatar's part in the flag match in step between clients. A Cmd method runs on the
 * owner's client, applies the change through the Rpc method of the same name and then sends that
 * call to the others, where the Rpc half alone runs. Update adds up match and carry time, and the
 * owner's client passes the carry time to FlagGameManager. A collision hands the flag over in two
 * steps: the taker's owner captures, and on hearing that capture the old carrier's owner lets go.
 * Starting must come before capturing, because a start clears the times and the last carrier.
 */
#include "game/activities/FlagGameController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Property.h"
#include "game/activities/Flag.h"
#include "game/activities/FlagGameManager.h"
#include "game/activities/FlagGameMarker.h"
#include "game/effects/GuideArrow.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "game/services/AdsManager.h"
#include "game/world/CharAnimController.h"
#include "game/world/Ownership.h"

namespace game {

void FlagGameController::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"flagHolderTag", _flagHolderTag},
                               {"resultUpdateTimeSec", _resultUpdateTimeSec, engine::RaisedTo(0.05f)},
                               {"captureImmuneTime", _captureImmuneTime, engine::RaisedTo(0.0f)}});
}

// This getter and the three after it search on first use and keep the result. While the component
// is absent the pointer stays null and the next call searches again, so callers test what they
// get.
PlayerManager* FlagGameController::Player() {
    if (!_player) {
        _player = Object().GetComponent<PlayerManager>();
    }
    return _player;
}

NetworkView* FlagGameController::View() {
    if (!_pv) {
        _pv = Object().GetComponent<NetworkView>();
    }
    return _pv;
}

CharAnimController* FlagGameController::Anim() {
    if (!_animController) {
        _animController = Object().GetComponent<CharAnimController>();
    }
    return _animController;
}

GuideArrow* FlagGameController::Arrow() {
    if (!_arrow) {
        _arrow = Object().GetComponentInChildren<GuideArrow>(true);
    }
    return _arrow;
}

bool FlagGameController::IsMine() {
    return IsLocallyOwned(Object());
}

// An avatar without a networked view counts as the local player's. With no network manager the
// number is 0, the same value FlagGameManager::LocalPlayer gives, so offline results still match
// their player.
int FlagGameController::OwnerActorNumber() {
    NetworkView* view = View();
    if (view && view->IsNetworked()) {
        return view->OwnerActor();
    }
    NetworkManager* net = NetworkManager::Instance(App());
    return net ? net->LocalActorNumber() : 0;
}

// Handlers first: a call can reach an avatar in the frame the room creates it.
void FlagGameController::Awake() {
    // Without a view no handler is registered, and SendToOthers sends nothing either, so the
    // avatar's state changes by local calls alone.
    NetworkView* view = View();
    if (!view) {
        return;
    }
    view->RegisterRpc<bool>("RpcStartGame", [this](int, bool start) { RpcStartGame(start); });
    view->RegisterRpc<int>("RpcCaptureFlag", [this](int, int lastCarrier) { RpcCaptureFlag(lastCarrier); });
    view->RegisterRpc<>("RpcLooseFlag", [this](int) { RpcLooseFlag(); });
    // The match's flag is placed by the master client; the call travels on the master's own avatar.
    view->RegisterRpc<glm::vec3>("RpcSpawnFlag", [this](int sender, glm::vec3 position) {
        NetworkManager* net = NetworkManager::Instance(App());
        // The sender is compared with the master in a room only; outside one the placement goes
        // straight to the manager.
        if (net && net->InRoom() && sender != net->MasterActorNumber()) {
            App().GetLog().Error(
                engine::Format("Dropped a flag placed by {0}: not the master client.", sender));
            return;
        }
        if (FlagGameManager* manager = FlagGameManager::Instance(App())) {
            manager->RpcSpawnFlag(position);
        }
    });
}

void FlagGameController::OnEnable() {
    if (FlagGameManager* manager = FlagGameManager::Instance(App())) {
        // The callback holds this object's pointer, so the connection is kept in a member and
        // dropped in OnDisable.
        _setGameStarted = manager->SetGameStartedEvent.Subscribe(
            [this](int owner, Flag* flag, const std::vector<int>& actors) {
                OnSetGameStarted(owner, flag, actors);
            });
    }
}

void FlagGameController::OnDisable() {
    _setGameStarted.Disconnect();
}

// The target leaves out the sending client, which is why the Cmd methods call their Rpc half
// themselves first. Offline nothing is sent and that local call is the whole effect.
void FlagGameController::SendToOthers(const char* method, const RpcArgs& args) {
    NetworkView* view = View();
    if (view && view->IsNetworked()) {
        view->Rpc(method, RpcTarget::Others, args);
    }
}

void FlagGameController::CmdStartGame(bool start) {
    if (!IsMine()) {
        return;
    }
    RpcStartGame(start);
    if (start) {
        // If this client has no flag yet, the arrow is left alone here and UpdateArrow aims it
        // once a flag appears.
        if (Flag* flag = Flag::Instance(App())) {
            _flagTransform = &flag->GetTransform();
            if (GuideArrow* arrow = Arrow()) {
                arrow->SetTarget(&flag->GetTransform());
            }
            _isArrowSet = true;
        }
    } else if (GuideArrow* arrow = Arrow()) {
        arrow->Disable();
        _isArrowSet = false;
    }
    SendToOthers("RpcStartGame", MakeRpcArgs(start));
}

void FlagGameController::RpcStartGame(bool start) {
    _isGame = start;
    if (PlayerManager* player = Player()) {
        player->OnFlagGameStarted(start);
    }
    // No timed advertisement interrupts a match.
    if (IsMine()) {
        if (AdsManager* ads = AdsManager::Instance(App())) {
            ads->EnableTimerAds(!start);
        }
    }
    if (start) {
        // The totals are cleared at the start and not at the end, so the last match's times stay
        // readable until the next one. A last carrier of -1 bars nobody from taking the flag.
        _inGameTime = 0;
        _flagTime = 0;
        _lastCarrier = -1;
        return;
    }
    if (_hasFlag) {
        if (CharAnimController* anim = Anim()) {
            anim->SetFlag(false);
        }
    }
    _hasFlag = false;
}

// Each avatar picks out its own part by its owner's number. With actors {3, 5} and flag owner 5,
// the avatar of 3 just starts, while the avatar of 5 starts and then captures. The Rpc halves are
// called directly, so nothing is sent and the avatar need not belong to this client.
void FlagGameController::OnSetGameStarted(int flagOwnerActorNumber, Flag* flag,
                                          const std::vector<int>& actorsInGame) {
    const int owner = OwnerActorNumber();
    if (std::find(actorsInGame.begin(), actorsInGame.end(), owner) != actorsInGame.end()) {
        RpcStartGame(true);
    }
    if (flagOwnerActorNumber == owner && flag) {
        // The flag has to be the current instance first, since RpcCaptureFlag finds it through
        // Flag::Instance. The -1 says it was taken from nobody, so no immunity begins and no other
        // avatar is told to let go.
        Flag::SetInstance(App(), flag);
        RpcCaptureFlag(-1);
    }
}

void FlagGameController::CmdCaptureFlag(int lastCarrier) {
    if (!IsMine()) {
        return;
    }
    RpcCaptureFlag(lastCarrier);
    SendToOthers("RpcCaptureFlag", MakeRpcArgs(lastCarrier));
}

void FlagGameController::RpcCaptureFlag(int lastCarrier) {
    if (FlagGameMarker* marker = FlagGameMarker::Instance(App())) {
        marker->SetFlagOwner(OwnerActorNumber());
    }
    if (Flag* flag = Flag::Instance(App())) {
        flag->OnCaptured();
        flag->SetFollowTarget(&FindFlagHolder(_flagHolderTag));
    }
    // Immunity begins only when the flag came from another carrier. With the default 2 seconds, if
    // player 4 takes it from player 7, CanTakeFlag(7) on 4's avatar is false for 2 seconds, while
    // player 9 may take it at once.
    if (lastCarrier >= 0) {
        _immuneTimer = _captureImmuneTime;
    }
    _lastCarrier = lastCarrier;
    _hasFlag = true;
    if (IsMine()) {
        if (GuideArrow* arrow = Arrow()) {
            arrow->Disable();
        }
    }
    if (CharAnimController* anim = Anim()) {
        anim->SetFlag(true);
    }
    LoseToTaker(lastCarrier);
}

// The taker's client saw the take-over; the loser's client gives the flag up when it hears of it, so
// that one flag never has two carriers.
void FlagGameController::LoseToTaker(int lastCarrier) {
    // -1 means the flag lay free, and an avatar naming its own owner has nobody else to relieve.
    if (lastCarrier < 0 || lastCarrier == OwnerActorNumber()) {
        return;
    }
    // This runs on each client the capture reaches, but the ownership test lets just the old
    // carrier's client act. That client then spreads the loss through CmdLooseFlag.
    for (FlagGameController* other : App().FindObjectsOfType<FlagGameController>()) {
        if (other != this && other->HasFlag() && other->OwnerActorNumber() == lastCarrier &&
            other->IsMine()) {
            other->CmdLooseFlag();
        }
    }
}

void FlagGameController::CmdLooseFlag() {
    if (!IsMine()) {
        return;
    }
    RpcLooseFlag();
    SendToOthers("RpcLooseFlag", {});
}

void FlagGameController::RpcLooseFlag() {
    _hasFlag = false;
    if (IsMine()) {
        // The capture switched the arrow off; clearing this mark makes UpdateArrow aim it at the
        // flag again.
        _isArrowSet = false;
        // Periodic reports stop with the carrying, so the final time goes out here. With the last
        // report at 3.0 seconds and the flag lost at 3.6, this sends 3.6.
        SendResults();
    }
    if (CharAnimController* anim = Anim()) {
        anim->SetFlag(false);
    }
}

void FlagGameController::SendResults() {
    if (!IsMine()) {
        return;
    }
    FlagGameManager* manager = FlagGameManager::Instance(App());
    if (!manager) {
        return;
    }
    const int actor = manager->LocalPlayer();
    // The event goes to the other clients only, so the local table is updated directly. The value
    // sent is the total and not an increase, so a later report replaces an earlier one.
    manager->UpdatePlayerResult(actor, _flagTime);
    manager->SendUpdateResultsMsg(actor, _flagTime);
}

engine::Transform& FlagGameController::FindFlagHolder(const std::string& holderTag) {
    std::vector<engine::Transform*> pending{&GetTransform()};
    while (!pending.empty()) {
        engine::Transform* t = pending.back();
        pending.pop_back();
        if (t->Owner().CompareTag(holderTag)) {
            return *t;
        }
        const auto& children = t->Children();
        // The stack is popped from its end, so children go on in reverse to be visited in their
        // own order. For children A and B, B is pushed first, then A, and A's whole subtree is
        // searched before B.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return GetTransform();
}

void FlagGameController::Update(float dt) {
    // The immunity runs down before the match test, so it also expires on an avatar that is no
    // longer playing.
    if (_lastCarrier >= 0) {
        _immuneTimer -= dt;
        if (_immuneTimer <= 0) {
            _lastCarrier = -1;
        }
    }
    if (!_isGame) {
        return;
    }
    _inGameTime += dt;
    const bool mine = IsMine();
    if (_hasFlag) {
        // Other clients count this too, for their copy of the avatar, but only the owner's count
        // is reported.
        _flagTime += dt;
        if (mine) {
            // The timer starts at 0, so the first frame of carrying reports at once and then once
            // per period. It is not reset between carries, so a new carry goes on with what was
            // left.
            _resultUpdateTimer -= dt;
            if (_resultUpdateTimer <= 0) {
                _resultUpdateTimer = _resultUpdateTimeSec;
                SendResults();
            }
        }
    }
    if (mine) {
        UpdateArrow();
    }
}

void FlagGameController::UpdateArrow() {
    Flag* flag = Flag::Instance(App());
    if (!flag) {
        return;
    }
    if (_hasFlag) {
        return;  // the carrier's own arrow stays hidden
    }
    // The transform is compared as well as the mark, because the manager replaces the flag object
    // when it creates a new one, and the arrow must move to the new one.
    if (!_isArrowSet || _flagTransform.Get() != &flag->GetTransform()) {
        _flagTransform = &flag->GetTransform();
        if (GuideArrow* arrow = Arrow()) {
            arrow->SetTarget(&flag->GetTransform());
        }
        _isArrowSet = true;
    }
}

FlagGameController* FlagGameController::InMatch(engine::GameObject& object) {
    auto* controller = object.GetComponent<FlagGameController>();
    return controller && controller->IsInGame() ? controller : nullptr;
}

// Reported on the client whose avatar is dynamic, for both avatars. Only the taker's owner acts; the
// carrier loses the flag when the capture that names it arrives.
void FlagGameController::OnCollisionEnter(const engine::Collision& collision) {
    if (!_isGame || !collision.collider) {
        return;
    }
    engine::GameObject& otherObject = collision.collider->Object();
    FlagGameController* other = otherObject.CompareTag(Object().Tag()) ? InMatch(otherObject) : nullptr;
    if (!other) {
        return;
    }
    FlagGameController* taker = nullptr;
    FlagGameController* carrier = nullptr;
    // Exactly one of the two must hold the flag. When both or neither do, taker stays null and
    // nothing happens.
    if (other->HasFlag() && !_hasFlag) {
        taker = this;
        carrier = other;
    } else if (_hasFlag && !other->HasFlag()) {
        taker = other;
        carrier = this;
    }
    if (!taker || !taker->IsMine()) {
        return;
    }
    const int takerActor = taker->OwnerActorNumber();
    // The carrier's record decides, not the taker's, since it is the carrier that remembers whom
    // it took the flag from.
    if (!carrier->CanTakeFlag(takerActor)) {
        return;  // the carrier has just taken it from this player
    }
    taker->CmdCaptureFlag(carrier->OwnerActorNumber());
}

}  // namespace game
