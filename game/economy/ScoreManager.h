#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "game/net/RoomEvent.h"

namespace game {

class ScoreItem;
class Spawner;

// The location's one score item at a time. The master client creates it as a room object at a random
// spawn point; a collector's pickup message (102) reaches every client, and the master alone answers
// it: it pays the first collector of the live item, shows the burst everywhere, destroys the item and
// creates the next. A second message for the same item pays nothing.
class ScoreManager : public engine::Component {
public:
    static ScoreManager* Instance(engine::Application& app);

    void ServerSpawnNewItem();
    void OnItemPickUp(int itemNetId);  // the local avatar touched the live item
    void ReceivePickUpMessage(const RoomEvent& eventData);
    void DestroyServerItem();
    void SetActiveItem(ScoreItem* item, int viewId);
    ScoreItem* ActiveItem() const { return _activeScoreItem.Get(); }
    int ActiveItemViewId();

    // "spawner": path of the object with the score item's Spawner (this object when empty).
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnEvent(const RoomEvent& eventData);

    std::string _spawnerPath;
    Spawner* _sceneSpawner = nullptr;
    engine::Ref<ScoreItem> _activeScoreItem;
    // -1 when none. The master's own new item is named by the relay a round trip after it registered,
    // so the id is read again from the item's view.
    int _activeItemViewId = -1;
    engine::Connection _eventReceived;
};

}  // namespace game
