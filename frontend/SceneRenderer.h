#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/CameraView.h"
#include "frontend/GpuMesh.h"
#include "frontend/ShaderProgram.h"
#include "frontend/ShadowMaps.h"
#include "frontend/StaticBatch.h"

namespace engine {
class Application;
class MeshRenderer;
struct Model;
}  // namespace engine

namespace frontend {

struct MeshGeometry;

// Draws every active mesh and model of an application's scene from its main camera (or a default
// view): a sky, one directional light with a shadow map, an ambient term and distance fog, skinned
// models posed on the GPU. Still scenery is merged into a few meshes and what the view or the sun's
// box does not hold is left out, so a software renderer keeps up. Needs a current GL 3.3 context for
// its whole life.
class SceneRenderer {
public:
    SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;
    ~SceneRenderer();

    bool IsValid() const {
        return _plain.program.IsValid() && _textured.program.IsValid() && _plainSkinned.program.IsValid() &&
               _texturedSkinned.program.IsValid() && _depthShader.IsValid() && _skyShader.IsValid();
    }
    const std::string& Error() const;

    // Draws the scene into the current framebuffer; returns the view it used, so overlays can project
    // world positions onto the screen.
    CameraView Render(engine::Application& app, glm::ivec2 framebufferSize);
    std::size_t DrawnMeshCount() const { return _drawn; }  // draw calls of the last frame's view

private:
    struct GpuPrimitive {
        GpuMesh mesh;
        glm::vec4 color{1.0f};
        unsigned texture = 0;
    };
    struct GpuModel {
        std::vector<std::vector<GpuPrimitive>> meshes;  // by the model's mesh index
        std::vector<unsigned> textures;
    };
    struct DrawItem {
        const GpuMesh* mesh;
        glm::mat4 model;
        glm::vec4 color;
        unsigned texture;
        glm::vec2 textureOffset;               // in texture repeats
        const std::vector<glm::mat4>* joints;  // skinning matrices, or none for a rigid mesh
        float depth;                           // along the view, for sorting
        bool castsShadow;
        Bounds bounds;  // in world space
        const void* owner;
        std::size_t piece;  // primitive within the owner
        StaticBatch::State state;
    };
    // The lit program, built for plain or textured surfaces, rigid or skinned.
    struct LitProgram {
        LitProgram(bool textured, bool withSkin);
        ShaderProgram program;
        int model, viewProjection, normalMatrix, color, lightDirection, lightColor, ambient, skinned, joints;
        int lightViewProjection, shadowMap, fogPlane, fogColor, texture, textureOffset;
    };
    struct Lighting {
        glm::vec3 direction;
        glm::vec3 color;
        float ambient;
        bool shadows;
        float shadowRange;
        bool sky;  // a gradient sky; otherwise the camera's clear colour
        glm::vec3 skyZenith, skyHorizon, ground;
        float fogStart, fogEnd;
    };

    const GpuMesh& CapsuleFor(int tenthsOfHeightOverDiameter);
    const GpuModel& ModelFor(const engine::Model& model);
    void Collect(engine::MeshRenderer& mesh, const CameraView& view, float seconds);
    void CollectModel(engine::MeshRenderer& mesh, const CameraView& view, float seconds);
    Lighting FindLighting(engine::Application& app, const CameraView& view) const;
    glm::mat4 LightViewProjection(const Lighting& light, const CameraView& view) const;
    void MergeStillScenery();
    void DrawShadowMaps(const Lighting& light, const CameraView& view, const glm::mat4& lightViewProjection);
    void DrawDepth(const GpuMesh& mesh, const glm::mat4& model, const std::vector<glm::mat4>* joints);
    void GatherVisible(const CameraView& view);
    void DrawSky(const Lighting& light, const CameraView& view);
    void SetFrameUniforms(const Lighting& light, const CameraView& view,
                          const glm::mat4& lightViewProjection);
    void SetFrameUniforms(LitProgram& lit, const Lighting& light, const CameraView& view,
                          const glm::mat4& lightViewProjection);
    LitProgram& LitFor(const DrawItem& item);
    void Draw(const DrawItem& item);
    void SetJoints(int skinnedLocation, int jointsLocation, const std::vector<glm::mat4>* joints);

    LitProgram _plain{false, false}, _textured{true, false}, _plainSkinned{false, true},
        _texturedSkinned{true, true};
    ShaderProgram _depthShader, _skyShader;
    int _uDepthModel, _uDepthViewProjection, _uDepthSkinned, _uDepthJoints;
    int _uSkyViewProjection, _uSkyCamera, _uSkyZenith, _uSkyHorizon, _uSkyGround;
    GpuMesh _box, _sphere, _cylinder, _quad, _skyDome;
    ShadowMaps _shadowMaps;
    StaticBatch _batch;
    std::map<int, GpuMesh> _capsules;                  // by height over diameter, in tenths
    std::map<const engine::Model*, GpuModel> _models;  // models stay loaded for the application's life
    std::vector<engine::MeshRenderer*> _meshes;
    std::vector<DrawItem> _opaque;
    std::vector<DrawItem> _transparent;
    std::vector<DrawItem> _visible;         // what the view holds: merged cells and single items, near first
    std::vector<const DrawItem*> _casters;  // moving casters of the frame's shadow map
    std::vector<ShadowMaps::TexelRect> _casterRects;
    std::vector<StaticBatch::Piece> _pieces;
    std::vector<std::size_t> _pieceItems;  // the opaque item of each piece
    std::vector<StaticBatch::State> _states;
    const LitProgram* _current = nullptr;  // the program in use while drawing lit items
    unsigned _boundTexture = 0;
    std::size_t _drawn = 0;
};

}  // namespace frontend
