#pragma once

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace game {

class NetworkView;

// Creates an object from its template at a random one of its spawn points, a free one (no networked
// object stands on it) before a taken one: through the relay in a room (so that every client of the
// room creates it), as a plain local object otherwise.
class Spawner : public engine::Component {
public:
    // The networked view of the object created in a room, owned by the room when isSceneObject and by
    // the local player otherwise. Out of a room the object is created here only and nothing is returned;
    // without spawn points nothing is created and the error is logged.
    NetworkView* Spawn(bool isSceneObject = false);

    int LastSpawnPoint() const { return _lastSpawnPoint; }
    std::size_t SpawnPointCount() const { return _spawnPoints.size(); }

    // "spawnItemTemplate" (template name), "spawnPoints" (paths of the points below the spawner; every
    // direct child when absent)
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;

private:
    static constexpr float TakenRadius = 1.0f;  // metres, on the ground plane, around a spawn point

    bool IsTaken(const engine::Transform& point) const;
    int DrawSpawnPoint() const;

    std::string _spawnItemTemplate;
    std::vector<std::string> _spawnPointPaths;
    bool _pointsListed = false;
    std::vector<engine::Ref<engine::Transform>> _spawnPoints;
    int _lastSpawnPoint = 0;
};

}  // namespace game
