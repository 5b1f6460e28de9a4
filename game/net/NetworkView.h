#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/net/RpcArgs.h"
#include "game/net/StateInterpolator.h"

namespace game {

class NetworkObjects;

// The networked identity of a scene object: its view id, its owner, the template the relay creates
// it from, its remote calls and the synchronisation of its pose and animator values.
//
// An object the relay does not know (made while not in a room) counts as the local player's: IsMine
// is true and every call to All runs its handler here at once. In a room, calls go through the relay
// (the sender receives its own call to All from it), and a call or state from anyone but the owner (the
// master client for a room object) is logged and dropped.
class NetworkView : public engine::Component {
public:
    using AnimatorWriter = std::function<mp::protocol::ValueArray()>;
    using AnimatorReader = std::function<void(const mp::protocol::ValueArray&)>;

    int ViewId() const { return _viewId; }          // 0 until the relay has named the object
    int OwnerActor() const { return _ownerActor; }  // 0 for a room object
    const std::string& TemplateName() const { return _templateName; }
    bool IsRoomObject() const { return _isRoomObject; }
    bool IsMine() const;
    // The relay knows the object and the client is in its room.
    bool IsNetworked() const;

    // Registers handler(int senderActor, Args...) for calls by that name, e.g.
    //   RegisterRpc<int>("SetPlayerModel", [this](int, int charIndex) { ... });
    // Register in Awake: buffered calls reach an object as soon as it is created.
    template <class... Args, class F>
    void RegisterRpc(const std::string& method, F handler) {
        _rpcHandlers[method] = [handler = std::move(handler)](const RpcArgs& args, int sender) mutable {
            return CallWithArgs<Args...>(handler, args, sender);
        };
    }
    // Buffered calls (targets All and Others) are replayed by the room to players who join later.
    void Rpc(const std::string& method, RpcTarget target, const RpcArgs& args = {}, bool buffered = false);
    void RpcToPlayer(const std::string& method, int actorNumber, const RpcArgs& args = {});

    // The animator parameters sent with each state, in an order both ends agree on. Without a writer
    // the state carries the pose only.
    void SetAnimatorSync(AnimatorWriter write, AnimatorReader read);

    // Pose samples sent per second by the owner, and how far in the past receivers show the object.
    float SendRate() const { return _sendRate; }
    float InterpolationDelay() const { return _interpolationDelay; }

    // "syncTransform" (bool), "sendRate" (per second, 1..60), "interpolationDelay" (seconds, 0..1)
    void Configure(const nlohmann::json& properties) override;

protected:
    void OnDestroy() override;
    void LateUpdate(float dt) override;  // paced in real time: other players go on while game time stops

private:
    friend class NetworkObjects;
    using RpcHandler = std::function<bool(const RpcArgs&, int)>;
    struct QueuedRpc {
        std::string method;
        RpcTarget target;
        int targetActor;  // 0 unless sent to one player
        RpcArgs args;
        bool buffered;
    };

    // Called by NetworkObjects.
    void Bind(int viewId, int ownerActor, const std::string& templateName, bool roomObject);
    void MarkPending(int ownerActor, const std::string& templateName, bool roomObject);
    void ReceiveRpc(const std::string& method, const RpcArgs& args, int senderActor);
    void ReceiveState(const SyncedState& state, int senderActor);

    NetworkObjects* Objects() const;
    bool IsController(int actor) const;
    void Dispatch(const std::string& method, const RpcArgs& args, int senderActor);
    void Send(const QueuedRpc& call);
    void SendState(float dt);
    void ShowRemoteState();
    void MakeRemoteBodyKinematic();

    int _viewId = 0;
    int _ownerActor = 0;
    std::string _templateName;
    bool _isRoomObject = false;
    bool _isPending = false;  // created here and announced; the relay's view id has not come back yet
    std::map<std::string, RpcHandler> _rpcHandlers;
    std::vector<QueuedRpc> _queuedRpcs;  // calls made while pending, sent once the view id is known

    bool _syncTransform = true;
    float _sendRate = 15.0f;
    float _interpolationDelay = 0.1f;
    float _sinceLastSend = 0.0f;
    AnimatorWriter _writeAnimator;
    AnimatorReader _readAnimator;
    StateInterpolator _received;
};

}  // namespace game
