/*
 * Keeps the scene's networked objects in step with what the relay client reports. An object made
 * here is built at once by Instantiate and waits in _pending under a token; when the relay's
 * announcement returns with that token, BindPending moves it to _views under its view id. Other
 * announcements are checked for pose and limits in CreateFromRelay before anything is built.
 * Creations, removals, calls, states and rejoins run as steps through Apply, which queues them
 * while _holdSince is set. Leaving or losing the room bypasses that queue and clears both tables.
 */
#include "game/net/NetworkObjects.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "game/net/NetworkView.h"
#include "game/net/RelayLink.h"
#include "multiplayer/client/RelayClient.h"

namespace game {

namespace mpp = mp::protocol;

namespace {
glm::vec3 ToGlm(const mpp::Vector3& v) {
    return {v.x, v.y, v.z};
}
// glm's constructor takes w first, while Instantiate fills the relay's quaternion as x, y, z, w.
glm::quat ToGlm(const mpp::Quaternion& q) {
    return glm::quat(q.w, q.x, q.y, q.z);
}

// What an announcement carries so that its sender can tell its own objects when they come back.
mpp::Value Announcement(int actor, const std::string& token) {
    // BindPending reads the token at index 1, so the order matters. It ignores the actor number
    // here and takes the creator from the relay's own field.
    return mpp::ValueArray{mpp::Value(static_cast<std::int32_t>(actor)), mpp::Value(token)};
}

// Unguessable, so no other member can name the pending object in an announcement of its own.
std::string NewToken(engine::Application& app) {
    // Sixteen hex digits and the terminator; zero padding keeps the length fixed, so a draw of 255
    // becomes 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(app.UnguessableDraw()));
    return text;
}
}  // namespace

NetworkObjects::NetworkObjects(engine::Application& app, mp::client::RelayClient& client,
                               NetworkBuildLimits limits)
    : _app(app), _client(client), _limits(limits) {
    _client.AddListener(this);
    _app.AddFrameSystem(*this);
    _app.Services().Set<NetworkObjects>(this);
    _sceneLoaded = _app.SceneLoadedEvent().Subscribe([this](int) { ReleaseHeld(); });
}

NetworkObjects::~NetworkObjects() {
    // Both live in the application's services, which end in no fixed order.
    if (RelayLink::Of(_app)) {
        _client.RemoveListener(this);
    }
    _app.RemoveFrameSystem(*this);
    _app.Services().Clear<NetworkObjects>(this);
}

NetworkObjects* NetworkObjects::Of(engine::Application& app) {
    return app.Services().Get<NetworkObjects>();
}

bool NetworkObjects::InRoom() const {
    return _client.InRoom();
}
bool NetworkObjects::HoldsRoom() const {
    return _client.InRoom() || _client.IsReconnecting();
}
bool NetworkObjects::IsMasterClient() const {
    return _client.IsMasterClient();
}
int NetworkObjects::LocalActorNumber() const {
    return _client.LocalActorNumber();
}

// Null for an unknown id, and also for an entry whose Ref no longer yields a view, so callers must
// check.
NetworkView* NetworkObjects::Find(int viewId) const {
    const auto it = _views.find(viewId);
    return it == _views.end() ? nullptr : it->second.Get();
}

NetworkView* NetworkObjects::Instantiate(const std::string& templateName, const glm::vec3& position,
                                         const glm::quat& rotation, bool roomObject) {
    if (!InRoom() || (roomObject && !IsMasterClient())) {
        return nullptr;
    }
    const std::string token = NewToken(_app);
    const int owner = roomObject ? 0 : LocalActorNumber();
    // Marked pending before activation, so calls the object makes while it is being activated are
    // queued for the room instead of running here as offline calls.
    NetworkView* view = Build(templateName, position, rotation,
                              [&](NetworkView& v) { v.MarkPending(owner, templateName, roomObject); });
    if (!view) {
        return nullptr;
    }
    // Stored before the request goes out, so the answer finds the token however soon it comes.
    _pending[token] = view;
    _client.Instantiate(templateName, {position.x, position.y, position.z},
                        {rotation.x, rotation.y, rotation.z, rotation.w}, roomObject,
                        Announcement(LocalActorNumber(), token));
    return view;
}

void NetworkObjects::Destroy(NetworkView& view) {
    if (!view.IsMine()) {
        _app.GetLog().Error(engine::Format("Refused to destroy view {0}: not its owner.", view.ViewId()));
        return;
    }
    // With no room, or an id still 0, there is nothing to name to the relay and only the local
    // object goes.
    if (view.ViewId() != 0 && InRoom()) {
        _client.Destroy(view.ViewId());
    }
    _app.Destroy(view.Object());
}

NetworkView* NetworkObjects::Build(const std::string& templateName, const glm::vec3& position,
                                   const glm::quat& rotation,
                                   const std::function<void(NetworkView&)>& prepare) {
    const nlohmann::json definition{{"template", templateName}, {"active", false}};
    engine::GameObject* object =
        _app.InstantiateJson(definition, "networked " + templateName, position, rotation);
    if (!object) {
        return nullptr;
    }
    auto* view = object->GetComponent<NetworkView>();
    if (!view) {
        _app.GetLog().Error(engine::Format("Networked object {0} has no NetworkView.", templateName));
        _app.DestroyImmediate(*object);
        return nullptr;
    }
    // Must come before activation: an unnamed view counts as the local player's, so a remote
    // object's components would see IsMine return true while starting up.
    prepare(*view);
    object->SetActive(true);
    return view;
}

// A step may run long after the callback that made it has returned, so it must capture its data by
// value, not by reference.
void NetworkObjects::Apply(std::function<void()> step) {
    if (_holdSince) {
        _held.push_back(std::move(step));
    } else {
        step();
    }
}

void NetworkObjects::ReleaseHeld() {
    // Cleared before the loop so that a step which triggers another load request can set it again;
    // the loop then stops and the rest of the queue waits for that load.
    _holdSince.reset();
    while (!_held.empty() && !_holdSince) {
        // Taken off the queue before it runs, since a step may lead to DestroyAll, which clears
        // the queue.
        auto step = std::move(_held.front());
        _held.pop_front();
        step();
    }
}

// For a request made in frame 100, nothing is released here during frame 100; if no scene has
// loaded by then, the first call in frame 101 runs the queue.
void NetworkObjects::BeginFrame(engine::Application& app) {
    // A load that was asked for but never happened (a missing scene) must not hold objects for ever.
    if (_holdSince && app.Time().frameCount > *_holdSince) {
        ReleaseHeld();
    }
}

void NetworkObjects::OnLoadSceneRequested(std::int32_t) {
    // A second request while holding moves the frame forward and keeps the steps already queued.
    _holdSince = _app.Time().frameCount;
}

void NetworkObjects::OnObjectInstantiated(const mpp::ObjectCreated& created) {
    Apply([this, created] { CreateFromRelay(created); });
}

void NetworkObjects::CreateFromRelay(const mpp::ObjectCreated& created) {
    // A repeated id is ignored before its token is looked at. This client's own pending objects
    // are adopted here, ahead of the limits, so they are not refused for a full table.
    if (_views.contains(created.viewId) || BindPending(created)) {
        return;
    }
    if (!mpp::IsUsable(created.position) || !mpp::IsUsable(created.rotation)) {
        _app.GetLog().Error(engine::Format("Dropped networked {0} of view {1}: not a usable position.",
                                           created.templateName, created.viewId));
        return;
    }
    if (!WithinLimits(created)) {
        return;
    }
    NetworkView* view =
        Build(created.templateName, ToGlm(created.position), ToGlm(created.rotation), [&](NetworkView& v) {
            v.Bind(created.viewId, created.ownerActor, created.templateName, created.roomObject);
        });
    if (view) {
        // A failed build leaves no entry, so later calls for this id are logged as unknown and its
        // states are dropped silently.
        _views[created.viewId] = view;
    }
}

// Only an announcement the relay stamped with this client as its creator may carry one of its tokens.
bool NetworkObjects::BindPending(const mpp::ObjectCreated& created) {
    const mpp::Value* token = created.data.At(1);
    if (created.creatorActor != LocalActorNumber() || !token || !token->IsString()) {
        return false;
    }
    const auto it = _pending.find(token->AsString());
    if (it == _pending.end()) {
        return false;
    }
    NetworkView* view = it->second.Get();
    // Each token serves one announcement. The view is read first because erasing invalidates the
    // iterator.
    _pending.erase(it);
    if (!view || view->Object().IsDestroyPending()) {
        _client.Destroy(created.viewId);  // gone here before the room named it
        return true;
    }
    // Entered before Bind, which sends the queued calls, so Find already knows the id while they
    // go out.
    _views[created.viewId] = view;
    view->Bind(created.viewId, created.ownerActor, created.templateName, created.roomObject);
    return true;
}

bool NetworkObjects::WithinLimits(const mpp::ObjectCreated& created) {
    const auto owned = std::count_if(_views.begin(), _views.end(), [&](const auto& entry) {
        const NetworkView* view = entry.second.Get();
        return view && view->OwnerActor() == created.ownerActor;
    });
    // The total covers all bound views, the local player's included. With the default of 8 per
    // owner, an owner with 7 gets an eighth and the ninth is refused.
    if (_views.size() < _limits.maxRemoteViews &&
        static_cast<std::size_t>(owned) < _limits.maxViewsPerOwner) {
        return true;
    }
    // The first refusal of a flood is told; the rest are counted.
    if (_refused++ == 0) {
        // _refused is not reset on leaving a room, so this is logged once in the lifetime of this
        // object.
        _app.GetLog().Error(engine::Format(
            "Refused networked {0} of view {1} from actor {2}: {3} objects here, {4} of that owner; "
            "further ones are refused too",
            created.templateName, created.viewId, created.ownerActor, _views.size(), owned));
    }
    return false;
}

void NetworkObjects::OnObjectDestroyed(std::int32_t viewId) {
    Apply([this, viewId] {
        const auto it = _views.find(viewId);
        if (it == _views.end()) {
            return;
        }
        NetworkView* view = it->second.Get();
        // Removed at once, so later messages for this id count as unknown even if the object
        // itself goes later.
        _views.erase(it);
        if (view) {
            _app.Destroy(view->Object());
        }
    });
}

void NetworkObjects::OnRpc(std::int32_t viewId, const std::string& method, const mpp::ValueArray& args,
                           std::int32_t senderActor) {
    Apply([this, viewId, method, args, senderActor] {
        // Looked up when the step runs, not when the message arrives: the creation of this view
        // may be queued just ahead of it.
        if (NetworkView* view = Find(viewId)) {
            view->ReceiveRpc(method, args, senderActor);
        } else {
            _app.GetLog().Info(
                engine::Format("Call {0} on the unknown view {1} was dropped.", method, viewId));
        }
    });
}

void NetworkObjects::OnObjectState(std::int32_t viewId, const mpp::ObjectState& state,
                                   std::int32_t senderActor) {
    // Checked before queueing, so an unusable pose never takes up a place among the held steps.
    if (!mpp::IsUsable(state.position) || !mpp::IsUsable(state.rotation)) {
        _app.GetLog().Error(engine::Format("Dropped state of view {0} from actor {1}: not a usable position.",
                                           viewId, senderActor));
        return;
    }
    Apply([this, viewId, state, senderActor] {
        if (NetworkView* view = Find(viewId)) {
            view->ReceiveState({ToGlm(state.position), ToGlm(state.rotation), state.animator}, senderActor);
        }
    });
}

void NetworkObjects::OnLeftRoom() {
    DestroyAll();
}

void NetworkObjects::OnDisconnected(mpp::DisconnectCause) {
    DestroyAll();
}

// Objects removed from the room while the link was down go here too; the rest stay where they stood.
void NetworkObjects::OnRejoinedRoom(std::span<const std::int32_t> roomViewIds) {
    // Copied because the span does not own its ids and the step may run later. With views 3, 5 and
    // 9 here and 3 and 9 in the list, 5 is destroyed. Pending objects have no id to compare and
    // are left alone.
    const std::set<std::int32_t> kept(roomViewIds.begin(), roomViewIds.end());
    Apply([this, kept] {
        for (auto it = _views.begin(); it != _views.end();) {
            NetworkView* view = it->second.Get();
            if (kept.contains(it->first)) {
                ++it;
                continue;
            }
            if (view) {
                _app.Destroy(view->Object());
            }
            it = _views.erase(it);
        }
    });
}

void NetworkObjects::OnRejoinFailed(mp::client::RejoinFailure) {
    DestroyAll();
}

// Out of the room its objects no longer exist; a later room announces its own.
void NetworkObjects::DestroyAll() {
    // Held steps concern the room that is gone, so they are dropped unrun, and the hold ends with
    // them.
    _held.clear();
    _holdSince.reset();
    // Generic because the two tables have different key types, int and string.
    const auto destroyEach = [this](auto& table) {
        for (auto& [id, ref] : table) {
            if (NetworkView* view = ref.Get()) {
                _app.Destroy(view->Object());
            }
        }
        table.clear();
    };
    destroyEach(_views);
    destroyEach(_pending);
}

void NetworkObjects::Forget(NetworkView& view) {
    // Matched by view rather than by key, since a pending view has no id yet; entries with an
    // empty Ref are swept out too.
    const auto stale = [&](const auto& entry) { return !entry.second || entry.second.Get() == &view; };
    std::erase_if(_views, stale);
    std::erase_if(_pending, stale);
}

}  // namespace game
