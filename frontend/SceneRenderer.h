#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/CameraView.h"
#include "frontend/ShaderProgram.h"

namespace engine {
class Application;
class MeshRenderer;
}  // namespace engine

namespace frontend {

struct MeshGeometry;

// Draws every active mesh of an application's scene with one directional light and an ambient term,
// from its main camera (or a default view). Needs a current GL 3.3 context for its whole life.
class SceneRenderer {
public:
    SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;
    ~SceneRenderer();

    bool IsValid() const { return _shader.IsValid(); }
    const std::string& Error() const { return _shader.Error(); }

    // Clears to the camera's colour and draws the scene into the current framebuffer; returns the
    // view it used, so overlays can project world positions onto the screen.
    CameraView Render(engine::Application& app, glm::ivec2 framebufferSize);
    std::size_t DrawnMeshCount() const { return _drawn; }

private:
    struct GpuMesh {
        unsigned vao = 0;
        unsigned vertexBuffer = 0;
        unsigned indexBuffer = 0;
        int indexCount = 0;
    };
    struct DrawItem {
        const GpuMesh* mesh;
        glm::mat4 model;
        glm::vec4 color;
        float depth;  // along the view, for sorting see-through meshes
    };

    GpuMesh Upload(const MeshGeometry& geometry) const;
    void Release(GpuMesh& mesh) const;
    const GpuMesh& CapsuleFor(int tenthsOfHeightOverDiameter);
    void Collect(const engine::MeshRenderer& mesh, const CameraView& view);
    void SetLighting(engine::Application& app, const CameraView& view);
    void Draw(const DrawItem& item);

    ShaderProgram _shader;
    int _uModel, _uViewProjection, _uNormalMatrix, _uColor, _uLightDirection, _uLightColor, _uAmbient;
    GpuMesh _box, _sphere, _cylinder, _quad;
    std::map<int, GpuMesh> _capsules;  // by height over diameter, in tenths
    std::vector<engine::MeshRenderer*> _meshes;
    std::vector<DrawItem> _opaque;
    std::vector<DrawItem> _transparent;
    std::size_t _drawn = 0;
};

}  // namespace frontend
