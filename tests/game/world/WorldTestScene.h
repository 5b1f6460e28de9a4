#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/app/Application.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {
class MovementController;
class CharAnimController;
}  // namespace game

namespace game::testing {

constexpr int FloorLayer = 8;
constexpr int AvatarLayer = 9;
constexpr float Frame = 1.0f / 60.0f;

// An application over a fresh data folder and the real content, with the world's state behaviours
// registered and a registry (Linker) of the real catalogue; removed with the scene.
class WorldTestScene {
public:
    WorldTestScene();
    ~WorldTestScene();
    WorldTestScene(const WorldTestScene&) = delete;
    WorldTestScene& operator=(const WorldTestScene&) = delete;

    engine::Application& App() { return *_app; }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            _app->Step(Frame);
        }
    }

    // A static box on the floor layer, centre and full size.
    engine::GameObject& Box(const std::string& name, const glm::vec3& centre, const glm::vec3& size);
    // A 20 x 20 floor whose top is at y = 0.
    engine::GameObject& Floor() { return Box("Floor", {0, -0.5f, 0}, {20, 1, 20}); }
    // The avatar: feet at its position, a 2 m capsule, a trigger volume, a body steered by code, the
    // networked view, movement, animation and an animator whose jump lasts 0.5 s and whose social
    // animation lasts 1 s.
    engine::GameObject& Avatar(const glm::vec3& feet);
    // An orbit camera, which registers as the current camera, turned by Euler degrees.
    engine::GameObject& Camera(const glm::vec3& eulerDegrees);

private:
    std::filesystem::path _dir;
    std::unique_ptr<engine::Application> _app;
};

}  // namespace game::testing
