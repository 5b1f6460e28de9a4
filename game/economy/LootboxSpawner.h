#pragma once

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace game {

class Lootbox;

// The location's one lootbox at a time, local to this client: the first comes 5 seconds after the
// scene starts, each later one a random delay (the links' lootbox delay bounds) after the last was
// taken or opened, at a random spawn point.
class LootboxSpawner : public engine::Component {
public:
    static constexpr float FirstSpawnDelay = 5.0f;  // seconds

    void Spawn();  // a box still in the world goes first, so there is never a second one
    void ResetTimer();

    Lootbox* GetLootbox() const { return _lootbox.Get(); }
    float Timer() const { return timer; }

    // "lootboxTemplate" (template name); "spawnpoints": paths below the spawner (every direct child
    // when absent).
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void Update(float dt) override;

private:
    std::string _lootboxTemplate = "Lootbox";
    std::vector<std::string> _spawnpointPaths;
    std::vector<engine::Ref<engine::Transform>> spawnpoints;
    float timer = FirstSpawnDelay;  // seconds to the next spawn; at or below zero: none is due
    engine::Ref<Lootbox> _lootbox;
};

}  // namespace game
