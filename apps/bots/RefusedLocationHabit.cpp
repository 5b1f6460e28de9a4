/*
 * Turns a refused location into timed retries, driven by repeated calls to Step. A refusal read
 * from the connection keeper starts a countdown, and a later step asks the network manager to join
 * again. Being in a room ends the series and clears the stored refusal.
 */
#include "RefusedLocationHabit.h"

#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "game/net/ConnectionKeeper.h"
#include "game/net/NetworkManager.h"

namespace bots {

bool RefusedLocationHabit::Step(engine::Application& app, float dt, int location) {
    if (!_waits) {
        // The generator keeps a reference to app and is made only once, so app must outlive its
        // use here.
        _waits.emplace(Waits, [&app] { return static_cast<double>(app.Rng().Value()); });
    }
    auto* net = game::NetworkManager::Instance(app);
    auto* keeper = game::ConnectionKeeper::Instance(app);
    if (!net || !keeper || net->InRoom()) {
        // Missing managers count like being in a room: the plan and the last refusal are both
        // forgotten.
        _waits->Reset();
        _wait = -1;
        _lastRefusal = mp::protocol::RoomErrorCode::Ok;
        return false;
    }
    if (const mp::protocol::RoomErrorCode refused = keeper->LocationRefused();
        refused != mp::protocol::RoomErrorCode::Ok) {
        keeper->DismissRoomLost();  // the notice's OK
        _lastRefusal = refused;
        _wait = static_cast<float>(_waits->NextDelayMs()) / 1000.0f;
        app.GetLog().Info(
            engine::Format("Location {0} was refused ({1}; {2} in a row): trying again in {3} s.", location,
                           mp::protocol::RoomErrorCodeName(refused), _waits->Failures(),
                           static_cast<int>(std::lround(_wait))));
        return true;
    }
    if (_wait < 0) {
        return false;
    }
    if ((_wait -= dt) > 0 || !net->IsConnectedAndReady() || net->IsConnectionInProgress()) {
        return true;
    }
    // Back to none planned, so the next step returns false unless another refusal has arrived.
    _wait = -1;
    app.GetLog().Info(engine::Format("Trying location {0} again.", location));
    net->JoinOrCreateLocation(location);
    return true;
}

}  // namespace bots
