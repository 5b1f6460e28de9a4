/*
 * Hides the panel when the connection event arrives or, for a connection made before it
 * subscribed, through a check in each update.
 */
#include "game/ui/LoadingPanel.h"

#include "engine/app/Application.h"
#include "game/net/NetworkManager.h"

namespace game {

void LoadingPanel::OnEnable() {
    PanelBase::OnEnable();
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        _connected = net->ConnectedToMasterEvent.Subscribe([this] { Hide(); });
    }
}

void LoadingPanel::OnDisable() {
    _connected.Disconnect();
    PanelBase::OnDisable();
}

void LoadingPanel::Update(float) {
    NetworkManager* net = NetworkManager::Instance(App());
    // Without the state test, Hide would be called again on each update while connected.
    if (net && net->IsConnectedAndReady() && State() == PanelState::Active) {
        Hide();
    }
}

}  // namespace game
