#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/app/FrameSystem.h"
#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "multiplayer/client/IRelayListener.h"

namespace engine {
class Application;
}
namespace mp::client {
class RelayClient;
}

namespace game {

class NetworkView;

// What one client builds of what others announce; past it, announcements are refused and logged, so a
// flood of objects cannot take the client's memory. An honest room needs one avatar per player and a
// few room objects.
struct NetworkBuildLimits {
    std::size_t maxRemoteViews = 64;
    std::size_t maxViewsPerOwner = 8;  // room objects count as one owner
};

// The networked objects of one application: builds a scene object from its template when the relay
// announces it, removes it when the relay does, and hands remote calls and states to the right view.
//
// Everything the relay says about objects is applied in arrival order. Between a scene load request
// and the load itself (end of that frame) it is held back, so that a joiner builds the room's objects
// and replays their buffered calls in the room's scene rather than in the one being left.
class NetworkObjects final : public engine::IFrameSystem, public mp::client::IRelayListener {
public:
    NetworkObjects(engine::Application& app, mp::client::RelayClient& client, NetworkBuildLimits limits = {});
    ~NetworkObjects() override;
    NetworkObjects(const NetworkObjects&) = delete;
    NetworkObjects& operator=(const NetworkObjects&) = delete;

    // The application's instance, or null when it runs without a relay link.
    static NetworkObjects* Of(engine::Application& app);

    // In a room: builds the object here at once, announces it to the room, and returns its view (whose
    // id arrives a round trip later). Owned by the local player, or by the room (master client only).
    // Out of a room, or when the template has no NetworkView: nothing, and nothing is sent.
    NetworkView* Instantiate(const std::string& templateName, const glm::vec3& position,
                             const glm::quat& rotation, bool roomObject = false);
    // Removes the object from the room and here. Only its owner, or the master client, may.
    void Destroy(NetworkView& view);

    NetworkView* Find(int viewId) const;
    std::size_t ViewCount() const { return _views.size(); }
    std::size_t RefusedCount() const { return _refused; }  // announcements not built for the limits

    bool InRoom() const;
    // In a room, or reconnecting to one: the room's objects are still here and keep their owners.
    bool HoldsRoom() const;
    bool IsMasterClient() const;
    int LocalActorNumber() const;
    mp::client::RelayClient& Client() { return _client; }

    void BeginFrame(engine::Application& app) override;

    // What the relay client tells; public so that a test can play a peer that breaks the rules.
    void OnObjectInstantiated(const mp::protocol::ObjectCreated& created) override;
    void OnObjectDestroyed(std::int32_t viewId) override;
    void OnRpc(std::int32_t viewId, const std::string& method, const mp::protocol::ValueArray& args,
               std::int32_t senderActor) override;
    void OnObjectState(std::int32_t viewId, const mp::protocol::ObjectState& state,
                       std::int32_t senderActor) override;
    void OnLoadSceneRequested(std::int32_t sceneIndex) override;
    void OnLeftRoom() override;
    void OnDisconnected(mp::protocol::DisconnectCause cause) override;
    void OnRejoinedRoom(std::span<const std::int32_t> roomViewIds) override;
    void OnRejoinFailed(mp::client::RejoinFailure reason) override;

private:
    friend class NetworkView;

    // Runs now, or after the held messages when a scene load is pending.
    void Apply(std::function<void()> step);
    void ReleaseHeld();
    void CreateFromRelay(const mp::protocol::ObjectCreated& created);
    bool BindPending(const mp::protocol::ObjectCreated& created);
    bool WithinLimits(const mp::protocol::ObjectCreated& created);
    // Builds the template inactive, lets prepare name its view, then activates it.
    NetworkView* Build(const std::string& templateName, const glm::vec3& position, const glm::quat& rotation,
                       const std::function<void(NetworkView&)>& prepare);
    void DestroyAll();
    void Forget(NetworkView& view);  // the view's object is being destroyed

    engine::Application& _app;
    mp::client::RelayClient& _client;
    NetworkBuildLimits _limits;
    std::size_t _refused = 0;
    std::map<int, engine::Ref<NetworkView>> _views;  // by view id
    std::map<std::string, engine::Ref<NetworkView>>
        _pending;                             // by announcement token, until the view id comes
    std::optional<std::uint64_t> _holdSince;  // frame of the scene load request being waited for
    std::deque<std::function<void()>> _held;
    engine::Connection _sceneLoaded;
};

}  // namespace game
