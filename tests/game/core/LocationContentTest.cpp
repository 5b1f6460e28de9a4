#include <gtest/gtest.h>

#include <algorithm>
#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/StoreTestApp.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameClient.h"

// Checks of the nine locations' authored layouts as a player would meet them.
namespace game {
namespace {

using testing::StoreTestApp;

constexpr const char* Locations[] = {"Park",   "Beach",  "City",  "Forest", "Snow",
                                     "Desert", "Castle", "Space", "Cinema"};
constexpr float AvatarRadius = 0.3f;
constexpr float AvatarHeight = 1.8f;
constexpr float PlayerRoom = 12.0f;  // square metres of free floor each of 16 players should have

// One location's level and spawner, alone in an application of the shipped content.
struct Level : StoreTestApp {
    explicit Level(const std::string& name) {
        RegisterGameComponents(app->ComponentTypes());
        level = app->Instantiate("Level_" + name);
        spawner = app->Instantiate("Spawner_" + name);
        app->Step(0.02f);
        engine::PhysicsWorld::Of(*app).SyncTransforms();
    }

    // An avatar standing here is on a floor and inside no solid prop.
    bool StandsClear(glm::vec3 feet) {
        auto& physics = engine::PhysicsWorld::Of(*app);
        const auto floor = physics.Raycast(feet + glm::vec3(0, 0.5f, 0), {0, -1, 0}, 1.0f, engine::AllLayers,
                                           engine::TriggerInteraction::Ignore);
        if (!floor) {
            return false;
        }
        const glm::vec3 centre = floor->point + glm::vec3(0, AvatarHeight / 2 + 0.02f, 0);
        return glm::length(physics.CapsuleDepenetration(centre, AvatarRadius, AvatarHeight)) < 1e-3f;
    }

    // The kinds of props (trees, benches, lamps …) standing in the level.
    std::set<std::string> PropKinds() const {
        std::vector<engine::MeshRenderer*> meshes;
        level->GetComponentsInChildren(meshes);
        std::set<std::string> kinds;
        for (const engine::MeshRenderer* m : meshes) {
            if (m->model && !m->Object().Name().starts_with("Ground")) {
                kinds.insert(m->Object().Name());
            }
        }
        return kinds;
    }

    int SolidColliders() const {
        std::vector<engine::Collider*> colliders;
        level->GetComponentsInChildren(colliders);
        return static_cast<int>(std::count_if(colliders.begin(), colliders.end(),
                                              [](const engine::Collider* c) { return !c->IsTrigger(); }));
    }

    engine::GameObject* level = nullptr;
    engine::GameObject* spawner = nullptr;
};

TEST(LocationContent, EachLocationHasItsOwnPropsSolidSceneryClearSpawnPointsAndRoomForSixteen) {
    std::map<std::string, std::set<std::string>> props;
    for (const char* name : Locations) {
        SCOPED_TRACE(name);
        Level l(name);
        ASSERT_NE(l.level, nullptr);
        ASSERT_NE(l.spawner, nullptr);
        props[name] = l.PropKinds();
        EXPECT_GE(props[name].size(), 2u) << "props of its own kind";
        EXPECT_GE(l.SolidColliders(), 8) << "scenery a player bumps into";

        const auto& spawnPoints = l.spawner->GetTransform().Children();
        EXPECT_GE(spawnPoints.size(), 8u);
        for (const engine::Transform* point : spawnPoints) {
            EXPECT_TRUE(l.StandsClear(point->Position()))
                << point->Owner().Name() << " is blocked or in the air";
        }

        // Free floor on a one-metre grid around the spawner: room for a full room to walk about.
        const glm::vec3 centre = l.spawner->GetTransform().Position();
        int free = 0;
        for (int x = -20; x <= 20; ++x) {
            for (int z = -20; z <= 20; ++z) {
                free += l.StandsClear(centre + glm::vec3(x, 0, z)) ? 1 : 0;
            }
        }
        EXPECT_GE(free, 16 * PlayerRoom) << "square metres a player can stand on";
    }
    for (const auto& [a, modelsA] : props) {
        for (const auto& [b, modelsB] : props) {
            EXPECT_TRUE(a == b || modelsA != modelsB) << a << " and " << b << " are built of the same props";
        }
    }
}

}  // namespace
}  // namespace game
