/*
 * Runs the cycle of the live score item: spawn, registration, pickup message, payment, destruction
 * and the next spawn. An item registers itself through SetActiveItem, and a pickup raised by
 * OnItemPickUp comes back as a room event through the subscription held from OnEnable to
 * OnDisable. The active item and its view id are the shared state, and a message must match that
 * id before its sender is paid.
 */
#include "game/economy/ScoreManager.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "game/economy/ScoreItem.h"
#include "game/net/EventCodes.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkObjects.h"
#include "game/net/NetworkView.h"
#include "game/net/Spawner.h"
#include "game/ui/UiLinks.h"

namespace game {

ScoreManager* ScoreManager::Instance(engine::Application& app) {
    return app.Services().Get<ScoreManager>();
}

void ScoreManager::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"spawner", _spawnerPath}});
}

void ScoreManager::Awake() {
    // Registered ahead of Start, which may spawn an item that looks the manager up to register
    // itself.
    App().Services().Set<ScoreManager>(this);
    _sceneSpawner = _spawnerPath.empty() ? Object().GetComponent<Spawner>()
                                         : FindLinkedComponent<Spawner>(*this, _spawnerPath);
}

void ScoreManager::OnDestroy() {
    App().Services().Clear<ScoreManager>(this);
}

void ScoreManager::Start() {
    NetworkManager* net = NetworkManager::Instance(App());
    if (net && net->InRoom() && net->IsMasterClient()) {
        ServerSpawnNewItem();
    }
}

void ScoreManager::OnEnable() {
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        _eventReceived = net->EventReceived.Subscribe([this](const RoomEvent& e) { OnEvent(e); });
    }
}

void ScoreManager::OnDisable() {
    _eventReceived.Disconnect();
}

void ScoreManager::OnEvent(const RoomEvent& eventData) {
    if (eventData.code == SCORE_PICKUP_MESSAGE_CODE) {
        ReceivePickUpMessage(eventData);
    }
}

void ScoreManager::ServerSpawnNewItem() {
    if (_sceneSpawner) {
        _sceneSpawner->Spawn(true);
    } else {
        App().GetLog().Error("ScoreManager has no spawner.");
    }
}

void ScoreManager::SetActiveItem(ScoreItem* item, int viewId) {
    _activeScoreItem = item;
    _activeItemViewId = viewId;
}

int ScoreManager::ActiveItemViewId() {
    if (ScoreItem* item = _activeScoreItem.Get(); item && item->View()) {
        // The fresh id is also written back, because the mismatch log in ReceivePickUpMessage
        // prints the field. With no live item or view the stored id is returned as it stands.
        _activeItemViewId = item->View()->ViewId();
    }
    return _activeItemViewId;
}

void ScoreManager::OnItemPickUp(int itemNetId) {
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        // The message goes to the sender too, so a master client that collects the item is handled
        // by the same path as the others. The content is an array with the view id at index 0,
        // where ReceivePickUpMessage reads it.
        net->RaiseEvent(SCORE_PICKUP_MESSAGE_CODE, ReceiverGroup::All,
                        EventContent(mp::protocol::ValueArray{
                            mp::protocol::Value(static_cast<std::int32_t>(itemNetId))}));
    }
}

void ScoreManager::ReceivePickUpMessage(const RoomEvent& eventData) {
    NetworkManager* net = NetworkManager::Instance(App());
    if (!net || !net->IsMasterClient() || !eventData.content.GetArray()) {
        return;
    }
    PayloadReader read(eventData.content);
    const std::optional<int> viewId = read.Int(0);
    if (!viewId) {
        App().GetLog().Error(engine::Format("Can't parse score pickup message. Error: {0}", read.Error()));
        return;
    }
    // Two players may touch item 7 before it vanishes. The first message matches and
    // DestroyServerItem resets the id; the second still carries 7, no longer matches and ends
    // here.
    if (*viewId != ActiveItemViewId()) {
        App().GetLog().Error(
            engine::Format("Picked up item with ID:'{0}' doesn't match active item with ID:'{1}'.", *viewId,
                           _activeItemViewId));
        return;
    }
    // The first message for the live item wins: its sender alone is paid.
    if (ScoreItem* item = _activeScoreItem.Get()) {
        // Must come before the destruction below, since the payment call travels through the
        // item's own view.
        item->CmdPayCollector(eventData.senderActor);
    }
    DestroyServerItem();
}

void ScoreManager::DestroyServerItem() {
    ScoreItem* item = _activeScoreItem.Get();
    if (!item) {
        App().GetLog().Error("Trying to destroy active score item. It's NULL.");
        return;
    }
    // The burst needs the item's position and view, so it is sent while the item still exists.
    item->CmdShowEffect();
    if (NetworkObjects* objects = NetworkObjects::Of(App()); objects && item->View()) {
        objects->Destroy(*item->View());
    }
    // Cleared before the spawn: if the new item registered during it, clearing afterwards would
    // erase that registration.
    _activeScoreItem = nullptr;
    _activeItemViewId = -1;
    ServerSpawnNewItem();
}

}  // namespace game
