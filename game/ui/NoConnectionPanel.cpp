/*
 * Polls the network on each update and, once it is reachable, starts the connection and switches
 * to the loading panel. If either service is absent, just its step is skipped.
 */
#include "game/ui/NoConnectionPanel.h"

#include "engine/app/Application.h"
#include "game/net/NetworkManager.h"
#include "game/ui/MenuManager.h"

namespace game {

void NoConnectionPanel::Update(float) {
    if (_isConnecting || !App().Device().IsNetworkReachable()) {
        return;
    }
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        net->ConnectToService();
    }
    if (MenuManager* mainMenu = MenuManager::Instance(App())) {
        mainMenu->ShowLoadingPanel();
    }
    _isConnecting = true;
    Object().SetActive(false);
}

}  // namespace game
