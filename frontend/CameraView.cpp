/*
 * Builds the matrices the scene is seen through and maps world points with them. The overload
 * taking the application looks for a usable camera and hands it to the overload taking a camera,
 * or falls back to a fixed view; both routes build their view matrix in ViewFrom. WorldToScreen
 * and Depth read only the stored matrices, so a CameraView is a snapshot that does not follow the
 * camera.
 */
#include "frontend/CameraView.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/Application.h"
#include "engine/render/MeshRenderer.h"

namespace frontend {

namespace {

// The engine's frame is left-handed (right × up = forward); eye space is right-handed and looks
// down -z, so forward becomes -z and the view matrix mirrors. Triangles then wind the other way.
glm::mat4 ViewFrom(const glm::vec3& position, const glm::vec3& right, const glm::vec3& up,
                   const glm::vec3& forward) {
    glm::mat4 view(1.0f);
    for (int i = 0; i < 3; ++i) {
        // glm indexes columns first, so this writes the axes into the rows, which undoes the
        // camera's rotation only while the axes are perpendicular unit vectors.
        view[i][0] = right[i];
        view[i][1] = up[i];
        view[i][2] = -forward[i];
    }
    view[3][0] = -glm::dot(right, position);
    view[3][1] = -glm::dot(up, position);
    view[3][2] = glm::dot(forward, position);
    return view;
}

}  // namespace

std::optional<glm::vec2> CameraView::WorldToScreen(const glm::vec3& world,
                                                   const glm::vec2& viewportSize) const {
    const glm::vec4 clip = ViewProjection() * glm::vec4(world, 1.0f);
    // Under a perspective projection w is the depth in front of the camera; the margin also keeps
    // the divide below away from zero.
    if (clip.w <= 1e-4f) {
        return std::nullopt;
    }
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // A point off to the side still gets a result, outside 0..viewportSize. ndc.y = 1 is the top
    // edge and gives 0.
    return glm::vec2{(ndc.x * 0.5f + 0.5f) * viewportSize.x, (0.5f - ndc.y * 0.5f) * viewportSize.y};
}

float CameraView::Depth(const glm::vec3& world) const {
    return -(view * glm::vec4(world, 1.0f)).z;
}

CameraView MakeCameraView(const engine::Camera& camera, float aspect) {
    const engine::Transform& t = camera.GetTransform();
    CameraView v;
    v.position = t.Position();
    v.view = ViewFrom(v.position, t.Right(), t.Up(), t.Forward());
    v.projection =
        glm::perspective(glm::radians(camera.fieldOfView), aspect, camera.nearPlane, camera.farPlane);
    v.clearColor = camera.clearColor;
    v.fromScene = true;
    return v;
}

CameraView DefaultCameraView(float aspect) {
    CameraView v;
    v.position = {0.0f, 6.0f, -10.0f};
    const glm::vec3 forward = glm::normalize(glm::vec3(0.0f, 0.0f, 0.0f) - v.position);
    // Up × forward is right in this left-handed frame: here right is (1, 0, 0) and up about (0,
    // 0.86, 0.51).
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), forward));
    const glm::vec3 up = glm::cross(forward, right);
    v.view = ViewFrom(v.position, right, up, forward);
    v.projection = glm::perspective(glm::radians(60.0f), aspect, 0.1f, 500.0f);
    return v;
}

CameraView MakeCameraView(engine::Application& app, float aspect) {
    for (const engine::Camera* camera : app.FindObjectsOfType<engine::Camera>()) {
        if (camera->isMain && camera->IsEnabled()) {
            return MakeCameraView(*camera, aspect);
        }
    }
    return DefaultCameraView(aspect);
}

}  // namespace frontend
