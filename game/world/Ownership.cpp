/*
 * Decides whether this client may act on an object: with no connection everything counts as local,
 * otherwise the object's own NetworkView decides and an object without one is refused.
 */
#include "game/world/Ownership.h"

#include "engine/app/Application.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"

namespace game {

bool IsClientConnected(engine::Application& app) {
    const NetworkManager* net = NetworkManager::Instance(app);
    return net && net->IsConnected();
}

bool IsLocallyOwned(engine::GameObject& object) {
    if (!IsClientConnected(object.App())) {
        return true;
    }
    const auto* view = object.GetComponent<NetworkView>();
    return view && view->IsMine();
}

}  // namespace game
