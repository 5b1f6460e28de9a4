/*
 * Routes an object's calls and poses according to who controls it and whether the relay knows it.
 * Outgoing calls run here when not networked; otherwise Send checks control, then queues them
 * while the view is pending or passes them to the relay client. Bind supplies the id and empties
 * that queue. Incoming calls and states must come from the controller: calls go to Dispatch,
 * states into _received. LateUpdate then either sends the local pose or shows a delayed sample of
 * the received ones.
 */
#include "game/net/NetworkView.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Property.h"
#include "game/net/NetworkObjects.h"
#include "multiplayer/client/RelayClient.h"

namespace game {

namespace {
mp::protocol::RpcTarget ToRelay(RpcTarget target) {
    return target == RpcTarget::All ? mp::protocol::RpcTarget::All : mp::protocol::RpcTarget::Others;
}
}  // namespace

NetworkObjects* NetworkView::Objects() const {
    return NetworkObjects::Of(App());
}

bool NetworkView::IsNetworked() const {
    const NetworkObjects* objects = Objects();
    // HoldsRoom also covers reconnecting; with InRoom, every remote object would count as the
    // local player's while the link is down.
    return (_viewId != 0 || _isPending) && objects && objects->HoldsRoom();
}

bool NetworkView::IsMine() const {
    if (!IsNetworked()) {
        return true;
    }
    return IsController(Objects()->LocalActorNumber());
}

bool NetworkView::IsController(int actor) const {
    // Control of a room object follows the master: if masterActor goes from 3 to 5, actor 5
    // controls it at once with no change to the view. Objects() must not be null here; IsMine
    // makes sure of that through IsNetworked.
    return _isRoomObject ? Objects()->Client().CurrentRoom().masterActor == actor : _ownerActor == actor;
}

void NetworkView::Configure(const nlohmann::json& p) {
    // The lower bound of 1 on sendRate also keeps the division in SendState away from zero.
    engine::ReadProperties(p, {{"syncTransform", _syncTransform},
                               {"sendRate", _sendRate, engine::Clamped(1.0f, 60.0f)},
                               {"interpolationDelay", _interpolationDelay, engine::Clamped(0.0f, 1.0f)}});
}

void NetworkView::SetAnimatorSync(AnimatorWriter write, AnimatorReader read) {
    _writeAnimator = std::move(write);
    _readAnimator = std::move(read);
}

void NetworkView::Rpc(const std::string& method, RpcTarget target, const RpcArgs& args, bool buffered) {
    if (!IsNetworked()) {
        // Outside a room there are no others, so a call to Others does nothing, and buffering has
        // no meaning.
        if (target == RpcTarget::All) {
            Dispatch(method, args, Objects() ? Objects()->LocalActorNumber() : 0);
        }
        return;
    }
    Send({method, target, 0, args, buffered});
}

void NetworkView::RpcToPlayer(const std::string& method, int actorNumber, const RpcArgs& args) {
    if (!IsNetworked()) {
        if (actorNumber == (Objects() ? Objects()->LocalActorNumber() : 0)) {
            Dispatch(method, args, actorNumber);
        }
        return;
    }
    // Send chooses the single-player path by the non-zero actor number, so Others is only a filler
    // here.
    Send({method, RpcTarget::Others, actorNumber, args, false});
}

void NetworkView::Send(const QueuedRpc& call) {
    if (!IsMine()) {
        App().GetLog().Error(
            engine::Format("Refused call {0} on view {1}: not its owner.", call.method, _viewId));
        return;
    }
    if (_isPending) {
        _queuedRpcs.push_back(call);
        return;
    }
    auto& client = Objects()->Client();
    if (call.targetActor != 0) {
        client.Rpc(_viewId, call.method, mp::protocol::RpcTarget::Actor, call.args, false, call.targetActor);
    } else {
        client.Rpc(_viewId, call.method, ToRelay(call.target), call.args, call.buffered);
    }
}

void NetworkView::Bind(int viewId, int ownerActor, const std::string& templateName, bool roomObject) {
    _viewId = viewId;
    _ownerActor = ownerActor;
    _templateName = templateName;
    _isRoomObject = roomObject;
    // Cleared before the queue is sent, or Send would put each call straight back into it. The
    // owner fields are set first because IsMine reads them.
    _isPending = false;
    if (!IsMine()) {
        MakeRemoteBodyKinematic();
    }
    auto queued = std::move(_queuedRpcs);
    _queuedRpcs.clear();
    for (const QueuedRpc& call : queued) {
        Send(call);
    }
}

void NetworkView::MarkPending(int ownerActor, const std::string& templateName, bool roomObject) {
    _ownerActor = ownerActor;
    _templateName = templateName;
    _isRoomObject = roomObject;
    _isPending = true;
}

// The owner's states place a remote object; its own simulation would fight them.
void NetworkView::MakeRemoteBodyKinematic() {
    // Without transform sync no received pose is applied, so the body keeps its own simulation.
    if (auto* body = Object().GetComponent<engine::Rigidbody>(); body && _syncTransform) {
        body->SetKinematic(true);
    }
}

void NetworkView::ReceiveRpc(const std::string& method, const RpcArgs& args, int senderActor) {
    if (!IsController(senderActor)) {
        App().GetLog().Error(engine::Format("Dropped call {0} on view {1} from actor {2}: not its owner.",
                                            method, _viewId, senderActor));
        return;
    }
    Dispatch(method, args, senderActor);
}

void NetworkView::Dispatch(const std::string& method, const RpcArgs& args, int senderActor) {
    const auto it = _rpcHandlers.find(method);
    if (it == _rpcHandlers.end()) {
        App().GetLog().Error(engine::Format("Dropped call {0} on view {1}: no such call.", method, _viewId));
        return;
    }
    // The handler's result comes from CallWithArgs in RegisterRpc; false is reported as arguments
    // that do not fit.
    if (!it->second(args, senderActor)) {
        App().GetLog().Error(engine::Format("Dropped call {0} on view {1}: wrong arguments {2}.", method,
                                            _viewId, mp::protocol::ToString(mp::protocol::Value(args))));
    }
}

void NetworkView::ReceiveState(const SyncedState& state, int senderActor) {
    if (!IsController(senderActor)) {
        App().GetLog().Error(
            engine::Format("Dropped state of view {0} from actor {1}: not its owner.", _viewId, senderActor));
        return;
    }
    if (_syncTransform) {
        // Stamped with this client's clock, the same one ShowRemoteState samples by, so the clocks
        // of the two ends need not agree.
        _received.Add(App().Time().unscaledTime, state);
    }
}

void NetworkView::LateUpdate(float) {
    if (!_syncTransform || _viewId == 0 || !IsNetworked()) {
        return;
    }
    if (IsMine()) {
        SendState(App().Time().unscaledDeltaTime);
    } else {
        ShowRemoteState();
    }
}

void NetworkView::SendState(float dt) {
    _sinceLastSend += dt;
    if (_sinceLastSend < 1.0f / _sendRate) {
        return;
    }
    // The remainder is dropped, so sendRate is an upper limit: at 15 per second the interval is
    // about 0.067 s, and frames of 0.02 s send on every fourth, 12.5 times a second. A long frame
    // causes one send, not a burst.
    _sinceLastSend = 0.0f;
    const auto& t = GetTransform();
    const glm::vec3 p = t.Position();
    const glm::quat r = t.Rotation();
    mp::protocol::ObjectState state{{p.x, p.y, p.z}, {r.x, r.y, r.z, r.w}, {}};
    if (_writeAnimator) {
        state.animator = _writeAnimator();
    }
    Objects()->Client().SendState(_viewId, state);
}

void NetworkView::ShowRemoteState() {
    // At time 10.0 with a delay of 0.1 this asks for the pose at 9.9. The delay should exceed the
    // gap between states, so that a newer one has normally arrived. Without a sample the object
    // stays where it is.
    const auto sample = _received.Sample(App().Time().unscaledTime - _interpolationDelay);
    if (!sample) {
        return;
    }
    GetTransform().SetPositionAndRotation(sample->position, sample->rotation);
    if (_readAnimator && !sample->animator.empty()) {
        _readAnimator(sample->animator);
    }
}

void NetworkView::OnDestroy() {
    // The service may already have been cleared at shutdown, hence the check.
    if (NetworkObjects* objects = Objects()) {
        objects->Forget(*this);
    }
}

}  // namespace game
