/*
 * Runs a countdown that calls Spawn once when it reaches zero. Spawn puts one instance of the
 * template at a random point and leaves the countdown spent, so a further box comes only after
 * ResetTimer has been called. The points are gathered once, on waking.
 */
#include "game/economy/LootboxSpawner.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "game/core/Linker.h"
#include "game/economy/Lootbox.h"

namespace game {

void LootboxSpawner::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"lootboxTemplate", _lootboxTemplate}, {"spawnpoints", _spawnpointPaths}});
}

void LootboxSpawner::Awake() {
    // With no paths configured the direct children serve as points, and the loop over paths below
    // has nothing to add.
    if (_spawnpointPaths.empty()) {
        for (engine::Transform* child : GetTransform().Children()) {
            spawnpoints.emplace_back(child);
        }
    }
    for (const std::string& path : _spawnpointPaths) {
        if (engine::GameObject* point = Object().FindChild(path)) {
            spawnpoints.emplace_back(&point->GetTransform());
        }
    }
    timer = FirstSpawnDelay;
}

void LootboxSpawner::Update(float dt) {
    // A spent countdown means idle, not due: without this test every later frame would spawn a box
    // again.
    if (timer <= 0.0f) {
        return;
    }
    timer -= dt;
    if (timer <= 0.0f) {
        Spawn();
    }
}

void LootboxSpawner::Spawn() {
    if (spawnpoints.empty()) {
        App().GetLog().Error(engine::Format("Spawner {0} has no spawn points.", Object().Name()));
        return;
    }
    if (Lootbox* old = _lootbox.Get()) {
        old->Destroy();
    }
    const int index = App().Rng().Range(0, static_cast<int>(spawnpoints.size()));
    engine::Transform* point = spawnpoints[static_cast<std::size_t>(index)].Get();
    if (!point) {
        return;
    }
    engine::GameObject* box = App().Instantiate(_lootboxTemplate, point->Position(), point->Rotation());
    _lootbox = box ? box->GetComponent<Lootbox>() : nullptr;
}

void LootboxSpawner::ResetTimer() {
    // These bounds, in seconds, apply only when there is no Linker to supply its own.
    float low = 10.0f, high = 20.0f;
    if (const Linker* links = Linker::Instance(App())) {
        low = links->minSpawnLootboxDelay;
        high = links->maxSpawnLootboxDelay;
    }
    timer = App().Rng().Range(low, high);
}

}  // namespace game
