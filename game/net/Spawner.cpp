#include "game/net/Spawner.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "game/net/NetworkObjects.h"

namespace game {

void Spawner::Configure(const nlohmann::json& p) {
    _spawnItemTemplate = p.value("spawnItemTemplate", _spawnItemTemplate);
    if (p.contains("spawnPoints")) {
        _spawnPointPaths = p["spawnPoints"].get<std::vector<std::string>>();
        _pointsListed = true;
    }
}

void Spawner::Awake() {
    auto& transform = GetTransform();
    if (!_pointsListed) {
        for (engine::Transform* child : transform.Children()) {
            _spawnPoints.emplace_back(child);
        }
        return;
    }
    for (const std::string& path : _spawnPointPaths) {
        if (engine::Transform* point = transform.Find(path)) {
            _spawnPoints.emplace_back(point);
        } else {
            App().GetLog().Error(
                engine::Format("Spawner {0} has no spawn point {1}.", Object().Name(), path));
        }
    }
}

NetworkView* Spawner::Spawn(bool isSceneObject) {
    std::erase_if(_spawnPoints, [](const engine::Ref<engine::Transform>& p) { return !p; });
    if (_spawnPoints.empty()) {
        App().GetLog().Error(engine::Format("Spawner {0} has no spawn points.", Object().Name()));
        return nullptr;
    }
    _lastSpawnPoint = App().Rng().Range(0, static_cast<int>(_spawnPoints.size()));
    const engine::Transform& point = *_spawnPoints[static_cast<std::size_t>(_lastSpawnPoint)];
    NetworkObjects* objects = NetworkObjects::Of(App());
    if (objects && objects->InRoom()) {
        return objects->Instantiate(_spawnItemTemplate, point.Position(), point.Rotation(), isSceneObject);
    }
    App().Instantiate(_spawnItemTemplate, point.Position(), point.Rotation());
    return nullptr;
}

}  // namespace game
