#pragma once

#include <glm/glm.hpp>
#include <optional>

namespace engine {
class Application;
class Camera;
}  // namespace engine

namespace frontend {

// Where the scene is seen from, in the engine's frame (x right, y up, z forward), and the matrices
// that take it to OpenGL's clip space.
struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec4 clearColor{0.45f, 0.62f, 0.85f, 1.0f};
    bool fromScene = false;  // false: the default view of a scene without a main camera

    glm::mat4 ViewProjection() const { return projection * view; }

    // Screen point (origin top left, in the units of viewportSize) of a world position, or nothing
    // when it lies behind the camera.
    std::optional<glm::vec2> WorldToScreen(const glm::vec3& world, const glm::vec2& viewportSize) const;
    // Distance along the view direction; 0 at the camera.
    float Depth(const glm::vec3& world) const;
};

// The first active main camera of the scene, or a view from above and behind the origin.
CameraView MakeCameraView(engine::Application& app, float aspect);
CameraView MakeCameraView(const engine::Camera& camera, float aspect);
CameraView DefaultCameraView(float aspect);

}  // namespace frontend
