/*
 * Asks for the location again once the bot has been connected, outside a room and with no
 * connection in progress for Pause seconds without a break; any other state starts the count from
 * zero.
 */
#include "ComebackHabit.h"

#include "engine/app/Application.h"
#include "game/net/NetworkManager.h"

namespace bots {

void ComebackHabit::Step(engine::Application& app, float dt, int location) {
    auto* net = game::NetworkManager::Instance(app);
    if (!net || location <= 0 || !net->IsConnectedAndReady() || net->InRoom() ||
        net->IsConnectionInProgress()) {
        _outside = 0;
        return;
    }
    _outside += dt;
    if (_outside >= Pause) {
        _outside = 0;
        app.GetLog().Info("Back on the service without a room: entering the location again.");
        net->JoinOrCreateLocation(location);
    }
}

}  // namespace bots
