/*
 * Finds the avatar's owner through a NetworkView at or above this object and the room's player
 * records, then has the action button host show that player's panel. Start makes the place
 * unavailable on the local player's own avatar when already in a room.
 */
#include "game/world/PlayersInteractionController.h"

#include "engine/app/Application.h"
#include "game/net/NetworkView.h"
#include "game/world/IActionButtonHost.h"

namespace game {

PlayerRef PlayersInteractionController::Owner() {
    const auto* view = Object().GetComponentInParent<NetworkView>();
    NetworkManager* net = NetworkManager::Instance(App());
    return view && net ? net->GetPlayer(view->OwnerActor()) : nullptr;
}

void PlayersInteractionController::Start() {
    NetworkManager* net = NetworkManager::Instance(App());
    if (net && net->InRoom() && IsMine(Object())) {
        IsAvailable = false;
    }
}

void PlayersInteractionController::OnInteraction() {
    InteractablePlace::OnInteraction();
    // Looked up anew on each interaction, so an owner who has left gives null and no panel opens.
    const PlayerRef owner = Owner();
    auto* host = App().Services().Get<IActionButtonHost>();
    if (owner && host) {
        host->ShowPlayerPanel(owner->actorNumber);
    }
}

}  // namespace game
