#include "game/economy/ScoreItem.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "game/core/PlayerData.h"
#include "game/economy/ScoreManager.h"
#include "game/economy/StatusController.h"
#include "game/net/NetworkObjects.h"
#include "game/net/NetworkView.h"

namespace game {

void ScoreItem::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"score", _score}, {"particleEffect", _particleEffect}});
}

NetworkView* ScoreItem::View() {
    if (!_view) {
        _view = Object().GetComponent<NetworkView>();
    }
    return _view;
}

// Handlers first: the room may replay calls as soon as it has created the item.
void ScoreItem::Awake() {
    if (NetworkView* view = View()) {
        view->RegisterRpc<>("RpcShowEffect", [this](int) { RpcShowEffect(); });
        view->RegisterRpc<>("RpcPayCollector", [this](int) { RpcPayCollector(); });
    }
}

void ScoreItem::Start() {
    ScoreManager* manager = ScoreManager::Instance(App());
    if (!manager) {
        App().GetLog().Error("ScoreManager not found!");
        return;
    }
    if (!View()) {
        App().GetLog().Error(engine::Format("Score item {0} has no NetworkView.", Object().Name()));
        return;
    }
    manager->SetActiveItem(this, _view->ViewId());
    _isReady = true;
}

// The master destroys the item at once, before its own call to all could come back: it shows its
// burst here and sends the call to the others.
void ScoreItem::CmdShowEffect() {
    RpcShowEffect();
    if (View()) {
        _view->Rpc("RpcShowEffect", RpcTarget::Others);
    }
}

void ScoreItem::RpcShowEffect() {
    if (!_particleEffect.empty()) {
        App().Instantiate(_particleEffect, GetTransform().Position() + glm::vec3(0, 2, 0),
                          glm::quat(1, 0, 0, 0));
    }
}

void ScoreItem::CmdPayCollector(int actorNumber) {
    NetworkObjects* objects = NetworkObjects::Of(App());
    if (!View() || !objects) {
        return;
    }
    if (actorNumber == objects->LocalActorNumber()) {
        RpcPayCollector();
    } else {
        _view->RpcToPlayer("RpcPayCollector", actorNumber);
    }
}

void ScoreItem::RpcPayCollector() {
    PlayerData& profile = PlayerData::Of(App());
    const int paid = StatusController::HasCoinsBoost(App()) ? _score * 2 : _score;
    profile.SetMoney(profile.Money() + paid);
}

}  // namespace game
