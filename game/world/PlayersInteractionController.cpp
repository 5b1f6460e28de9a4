#include "game/world/PlayersInteractionController.h"

#include "engine/app/Application.h"
#include "game/net/NetworkView.h"
#include "game/world/IActionButtonHost.h"

namespace game {

const RoomPlayer* PlayersInteractionController::Owner() {
    if (!_owner) {
        const auto* view = Object().GetComponentInParent<NetworkView>();
        NetworkManager* net = NetworkManager::Instance(App());
        if (view && net) {
            if (const RoomPlayer* player = net->GetPlayer(view->OwnerActor())) {
                _owner = *player;
            }
        }
    }
    return _owner ? &*_owner : nullptr;
}

void PlayersInteractionController::OnInteraction() {
    InteractablePlace::OnInteraction();
    const RoomPlayer* owner = Owner();
    auto* host = App().Services().Get<IActionButtonHost>();
    if (owner && host) {
        host->ShowPlayerPanel(owner->actorNumber);
    }
}

}  // namespace game
