#include "RefusedLocationHabit.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "game/net/ConnectionKeeper.h"
#include "game/net/NetworkManager.h"

namespace bots {

namespace {

constexpr int kMostRefusalsCounted = 16;  // the wait is at its longest long before

}  // namespace

bool RefusedLocationHabit::Step(engine::Application& app, float dt, int location) {
    auto* net = game::NetworkManager::Instance(app);
    auto* keeper = game::ConnectionKeeper::Instance(app);
    if (!net || !keeper || net->InRoom()) {
        _refusals = 0;
        _wait = -1;
        _lastRefusal = mp::protocol::RoomErrorCode::Ok;
        return false;
    }
    if (const mp::protocol::RoomErrorCode refused = keeper->LocationRefused();
        refused != mp::protocol::RoomErrorCode::Ok) {
        keeper->DismissRoomLost();  // the notice's OK
        _lastRefusal = refused;
        _refusals = std::min(_refusals + 1, kMostRefusalsCounted);
        _wait = std::min(LongestWait, FirstWait * std::pow(2.0f, static_cast<float>(_refusals - 1))) *
                app.Rng().Range(0.8f, 1.2f);
        app.GetLog().Info(engine::Format(
            "Location {0} was refused ({1}; {2} in a row): trying again in {3} s.", location,
            mp::protocol::RoomErrorCodeName(refused), _refusals, static_cast<int>(std::lround(_wait))));
        return true;
    }
    if (_wait < 0) {
        return false;
    }
    if ((_wait -= dt) > 0 || !net->IsConnectedAndReady() || net->IsConnectionInProgress()) {
        return true;
    }
    _wait = -1;
    app.GetLog().Info(engine::Format("Trying location {0} again.", location));
    net->JoinOrCreateLocation(location);
    return true;
}

}  // namespace bots
