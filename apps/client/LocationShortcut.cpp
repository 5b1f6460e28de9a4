#include "LocationShortcut.h"

#include "engine/app/Application.h"
#include "game/net/NetworkManager.h"

namespace client {

void LocationShortcut::BeginFrame(engine::Application& app) {
    if (_requested) {
        return;
    }
    auto* net = game::NetworkManager::Instance(app);
    if (net != nullptr && net->IsConnectedAndReady() && !net->InRoom()) {
        app.GetLog().Info("Entering location " + std::to_string(_sceneIndex) + " from the command line.");
        net->JoinOrCreateLocation(_sceneIndex);
        _requested = true;
    }
}

}  // namespace client
