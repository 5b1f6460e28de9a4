/*
 * Creates its item at a randomly drawn spawn point, preferring points with no networked object
 * nearby. Configure must run before Awake, which turns the listed paths into transforms. Spawn
 * then draws a point and creates the item, through the room when in one and locally otherwise.
 */
#include "game/net/Spawner.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "game/net/NetworkObjects.h"
#include "game/net/NetworkView.h"

namespace game {

void Spawner::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"spawnItemTemplate", _spawnItemTemplate},
                               engine::Property::Applied("spawnPoints", [this](const nlohmann::json& points) {
                                   _spawnPointPaths = points.get<std::vector<std::string>>();
                                   // Tells an empty list from a missing one: only a missing list
                                   // makes Awake use the children.
                                   _pointsListed = true;
                               })});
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

bool Spawner::IsTaken(const engine::Transform& point) const {
    const glm::vec3 at = point.Position();
    for (const NetworkView* view : App().FindObjectsOfType<NetworkView>()) {
        const glm::vec3 offset = view->GetTransform().Position() - at;
        // Height is ignored: an offset of (3, 10, 4) gives 9 + 16 = 25, so the point is taken only
        // if the radius is over 5.
        if (offset.x * offset.x + offset.z * offset.z < TakenRadius * TakenRadius) {
            return true;
        }
    }
    return false;
}

int Spawner::DrawSpawnPoint() const {
    std::vector<int> free;
    for (std::size_t i = 0; i < _spawnPoints.size(); ++i) {
        if (!IsTaken(*_spawnPoints[i])) {
            free.push_back(static_cast<int>(i));
        }
    }
    // With every point taken the draw is made among them all, so spawning goes on and objects may
    // overlap.
    if (free.empty()) {
        return App().Rng().Range(0, static_cast<int>(_spawnPoints.size()));
    }
    // free holds indices: with point 1 of 0 to 3 taken it is {0, 2, 3}, and slot 1 means point 2.
    return free[static_cast<std::size_t>(App().Rng().Range(0, static_cast<int>(free.size())))];
}

NetworkView* Spawner::Spawn(bool isSceneObject) {
    // Points destroyed since Awake are dropped first, because drawing dereferences each one.
    // _lastSpawnPoint therefore counts within the shortened list.
    std::erase_if(_spawnPoints, [](const engine::Ref<engine::Transform>& p) { return !p; });
    if (_spawnPoints.empty()) {
        App().GetLog().Error(engine::Format("Spawner {0} has no spawn points.", Object().Name()));
        return nullptr;
    }
    _lastSpawnPoint = DrawSpawnPoint();
    const engine::Transform& point = *_spawnPoints[static_cast<std::size_t>(_lastSpawnPoint)];
    NetworkObjects* objects = NetworkObjects::Of(App());
    if (objects && objects->InRoom()) {
        return objects->Instantiate(_spawnItemTemplate, point.Position(), point.Rotation(), isSceneObject);
    }
    // Outside a room null is returned even though the item is created here.
    App().Instantiate(_spawnItemTemplate, point.Position(), point.Rotation());
    return nullptr;
}

}  // namespace game
