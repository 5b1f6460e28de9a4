/*
 * Turns a trigger contact between the local player's avatar and a tagged score item into a pickup
 * message for the room.
 */
#include "game/economy/ScoreClient.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Property.h"
#include "game/economy/ScoreItem.h"
#include "game/economy/ScoreManager.h"
#include "game/net/NetworkView.h"
#include "game/world/Ownership.h"

namespace game {

void ScoreClient::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"scoreItemTag", _scoreItemTag}});
}

// Only the local player's avatar collects; items exist only in a room.
void ScoreClient::OnTriggerEnter(engine::Collider& other) {
    if (!other.Object().CompareTag(_scoreItemTag) || !IsLocallyOwned(Object())) {
        return;
    }
    auto* item = other.Object().GetComponent<ScoreItem>();
    ScoreManager* manager = ScoreManager::Instance(App());
    // IsReady becomes true only after the item has registered with the manager, so an earlier
    // touch is ignored.
    if (!item || !item->IsReady() || !manager || !item->View()) {
        return;
    }
    // Only hidden, not destroyed: the view still supplies the id for the message.
    item->Object().SetActive(false);
    manager->OnItemPickUp(item->View()->ViewId());
}

}  // namespace game
