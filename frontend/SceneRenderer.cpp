// The scene's drawing, in the order of a frame:
//   Collect      every active mesh of the scene becomes draw items; models are posed first
//   Merge        still, rigid, untextured items join the static batch's cells
//   Shadow maps  depth from the sun of the casters in its box: the scenery's map when it is stale,
//                then the moving casters over a copy of it
//   Opaque       cells and single items the view holds, near to far so hidden pixels are not shaded
//   Sky          a gradient from the horizon to the zenith, only where nothing was drawn
//   See-through  items far to near, lit by the sun, the ambient term and the fog
// Simple solids, model primitives and cells share one vertex layout, so one program draws them all.
#include "frontend/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/app/Application.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "frontend/Gl.h"
#include "frontend/MeshGeometry.h"

namespace frontend {

namespace {

constexpr int ShadowMapSize = ShadowMaps::Size;

const char* const SkinningSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
#ifdef RIGID
mat4 Skin() { return mat4(1.0); }
#else
uniform bool uSkinned;
uniform mat4 uJoints[64];
mat4 Skin() {
    if (!uSkinned) return mat4(1.0);
    return aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
           aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
}
#endif
)";

// Everything but the shadow tap and the fog's curve is worked out per vertex: the sun's term (the
// props are low-poly with flat faces, so it is the same as per pixel there), the colours in shade
// and in sun, and the fog's coordinate (depth along the view, exact between vertices). A software
// renderer pays per pixel for every value passed on, so few are. Half-Lambert keeps the shaded side
// of an object readable instead of flat ambient.
const char* const VertexShader = R"(
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform mat4 uLightViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec4 uColor;
uniform vec4 uFogPlane;
out vec4 vShaded;
out vec4 vSunlit;
out vec3 vShadowPoint;
#ifdef TEXTURED
uniform vec2 uTextureOffset;
out vec2 vUv;
#endif
void main() {
    mat4 skin = Skin();
    vec4 world = uModel * (skin * vec4(aPosition, 1.0));
    vec3 n = normalize(uNormalMatrix * (mat3(skin) * aNormal));
    float facing = dot(n, -uLightDirection);
    float wrap = 0.5 + 0.5 * facing;
    vec3 sun = (1.0 - uAmbient) * uLightColor * mix(wrap * wrap, max(facing, 0.0), 0.6);
    vec4 base = uColor * aColor;
    vShaded = vec4(base.rgb * (vec3(uAmbient) + 0.35 * sun), base.a);
    vSunlit = vec4(base.rgb * 0.65 * sun, dot(uFogPlane, world));
    vShadowPoint = (uLightViewProjection * world).xyz * 0.5 + 0.5;
    vShadowPoint.z = min(vShadowPoint.z - (0.0015 + 0.003 * (1.0 - abs(facing))), 1.0);
#ifdef TEXTURED
    vUv = aUv + uTextureOffset;
#endif
    gl_Position = uViewProjection * world;
}
)";

// One shadow tap, filtered over four texels by the sampler; outside the sun's box the map's
// border reads as lit.
const char* const FragmentShader = R"(
in vec4 vShaded;
in vec4 vSunlit;
in vec3 vShadowPoint;
uniform sampler2DShadow uShadowMap;
uniform vec3 uFogColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
    vec4 color = vec4(vShaded.rgb + vSunlit.rgb * texture(uShadowMap, vShadowPoint), vShaded.a);
#ifdef TEXTURED
    color *= texture(uTexture, vUv);
#endif
    float fog = clamp(vSunlit.w, 0.0, 1.0);
    fragColor = vec4(mix(color.rgb, uFogColor, fog * fog), color.a);
}
)";

const char* const DepthVertexShader = R"(
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * (uModel * (Skin() * vec4(aPosition, 1.0)));
}
)";

const char* const DepthFragmentShader = R"(#version 330 core
void main() {}
)";

// A dome around the camera on the far plane; each vertex picks the sky's colour for its direction
// and the pixels between blend, so the sky costs a software renderer almost nothing per pixel.
const char* const SkyVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec3 vColor;
void main() {
    vec3 direction = normalize(aPosition);
    float y = direction.y;
    vColor = y >= 0.0 ? mix(uHorizon, uZenith, pow(y, 0.6)) : mix(uHorizon, uGround, min(-y * 4.0, 1.0));
    gl_Position = (uViewProjection * vec4(uCameraPosition + direction, 1.0)).xyww;
}
)";

const char* const SkyFragmentShader = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

std::string WithVersion(const char* body, bool textured, bool rigid = false) {
    return std::string("#version 330 core\n") + (textured ? "#define TEXTURED\n" : "") +
           (rigid ? "#define RIGID\n" : "") + body;
}

std::string WithSkinning(const char* body, bool textured = false, bool skinned = true) {
    return WithVersion((std::string(SkinningSource) + body).c_str(), textured, !skinned);
}

constexpr int CapsuleSteps = 10;  // capsule meshes are kept per tenth of height over diameter

int CapsuleStepsFor(float heightOverDiameter) {
    return std::clamp(static_cast<int>(std::lround(heightOverDiameter * CapsuleSteps)), CapsuleSteps,
                      CapsuleSteps * 20);
}

// Skinned bodies bend away from their rest pose; their boxes get this much room on every side.
constexpr float PoseMargin = 0.5f;

// Items this wide are drawn after the others: a floor under the props is then mostly hidden.
constexpr float WideItem = 20.0f;

GpuMesh UploadSolid(const MeshGeometry& geometry) {
    std::vector<DrawVertex> vertices;
    vertices.reserve(geometry.vertices.size());
    for (const MeshVertex& v : geometry.vertices) {
        vertices.push_back(
            {v.position, v.normal, glm::vec2(0.0f), glm::vec4(1.0f), glm::u8vec4(0), glm::vec4(0.0f)});
    }
    return UploadMesh(std::move(vertices), geometry.indices);
}

bool IsWide(const Bounds& bounds) {
    const glm::vec3 extent = bounds.Extent();
    return extent.x > WideItem || extent.z > WideItem;
}

unsigned UploadTexture(const engine::Model::Image& image) {
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

}  // namespace

SceneRenderer::LitProgram::LitProgram(bool textured, bool withSkin)
    : program(WithSkinning(VertexShader, textured, withSkin).c_str(),
              WithVersion(FragmentShader, textured).c_str()) {
    model = program.Location("uModel");
    viewProjection = program.Location("uViewProjection");
    normalMatrix = program.Location("uNormalMatrix");
    color = program.Location("uColor");
    lightDirection = program.Location("uLightDirection");
    lightColor = program.Location("uLightColor");
    ambient = program.Location("uAmbient");
    skinned = program.Location("uSkinned");
    joints = program.Location("uJoints");
    lightViewProjection = program.Location("uLightViewProjection");
    shadowMap = program.Location("uShadowMap");
    fogPlane = program.Location("uFogPlane");
    fogColor = program.Location("uFogColor");
    texture = program.Location("uTexture");
    textureOffset = program.Location("uTextureOffset");
}

SceneRenderer::SceneRenderer()
    : _depthShader(WithSkinning(DepthVertexShader).c_str(), DepthFragmentShader),
      _skyShader(SkyVertexShader, SkyFragmentShader) {
    _uDepthModel = _depthShader.Location("uModel");
    _uDepthViewProjection = _depthShader.Location("uViewProjection");
    _uDepthSkinned = _depthShader.Location("uSkinned");
    _uDepthJoints = _depthShader.Location("uJoints");
    _uSkyViewProjection = _skyShader.Location("uViewProjection");
    _uSkyCamera = _skyShader.Location("uCameraPosition");
    _uSkyZenith = _skyShader.Location("uZenith");
    _uSkyHorizon = _skyShader.Location("uHorizon");
    _uSkyGround = _skyShader.Location("uGround");
    _box = UploadSolid(BoxGeometry());
    _sphere = UploadSolid(SphereGeometry());
    _cylinder = UploadSolid(CylinderGeometry());
    _quad = UploadSolid(QuadGeometry());
    _skyDome = UploadSolid(SkyDomeGeometry());
}

SceneRenderer::~SceneRenderer() {
    for (GpuMesh* mesh : {&_box, &_sphere, &_cylinder, &_quad, &_skyDome}) {
        ReleaseMesh(*mesh);
    }
    for (auto& [steps, mesh] : _capsules) {
        ReleaseMesh(mesh);
    }
    for (auto& [model, gpu] : _models) {
        for (auto& primitives : gpu.meshes) {
            for (auto& primitive : primitives) {
                ReleaseMesh(primitive.mesh);
            }
        }
        glDeleteTextures(static_cast<GLsizei>(gpu.textures.size()), gpu.textures.data());
    }
}

const std::string& SceneRenderer::Error() const {
    for (const LitProgram* lit : {&_plain, &_textured, &_plainSkinned, &_texturedSkinned}) {
        if (!lit->program.IsValid()) {
            return lit->program.Error();
        }
    }
    return _depthShader.IsValid() ? _skyShader.Error() : _depthShader.Error();
}

const GpuMesh& SceneRenderer::CapsuleFor(int steps) {
    auto it = _capsules.find(steps);
    if (it == _capsules.end()) {
        it = _capsules.emplace(steps, UploadSolid(CapsuleGeometry(static_cast<float>(steps) / CapsuleSteps)))
                 .first;
    }
    return it->second;
}

const SceneRenderer::GpuModel& SceneRenderer::ModelFor(const engine::Model& model) {
    auto it = _models.find(&model);
    if (it != _models.end()) {
        return it->second;
    }
    GpuModel gpu;
    for (const auto& image : model.images) {
        gpu.textures.push_back(UploadTexture(image));
    }
    for (const auto& mesh : model.meshes) {
        auto& primitives = gpu.meshes.emplace_back();
        for (const auto& p : mesh.primitives) {
            std::vector<DrawVertex> vertices;
            vertices.reserve(p.vertices.size());
            for (const auto& v : p.vertices) {
                vertices.push_back({v.position, v.normal, v.uv, v.color, v.joints, v.weights});
            }
            GpuPrimitive out;
            out.mesh = UploadMesh(std::move(vertices), p.indices);
            if (p.material >= 0) {
                const auto& material = model.materials[static_cast<std::size_t>(p.material)];
                out.color = material.baseColor;
                if (material.baseColorImage >= 0) {
                    out.texture = gpu.textures[static_cast<std::size_t>(material.baseColorImage)];
                }
            }
            primitives.push_back(out);
        }
    }
    return _models.emplace(&model, std::move(gpu)).first->second;
}

void SceneRenderer::CollectModel(engine::MeshRenderer& mesh, const CameraView& view, float seconds) {
    const engine::Model& model = *mesh.model;
    const GpuModel& gpu = ModelFor(model);
    mesh.EvaluatePose(seconds);
    const glm::mat4 placed =
        glm::scale(glm::translate(mesh.GetTransform().LocalToWorld(), mesh.offset), mesh.size);
    const float depth = view.Depth(glm::vec3(placed[3]));
    std::size_t piece = 0;  // counts the model's primitives, so each keeps its number from frame to frame
    for (std::size_t n = 0; n < model.nodes.size(); ++n) {
        const engine::Model::Node& node = model.nodes[n];
        if (node.mesh < 0) {
            continue;
        }
        const bool skinned = node.skin >= 0;
        const glm::mat4 matrix = skinned ? placed : placed * mesh.NodeMatrices()[n];
        const auto* joints = skinned ? &mesh.SkinMatrices(node.skin) : nullptr;
        for (const GpuPrimitive& p : gpu.meshes[static_cast<std::size_t>(node.mesh)]) {
            const glm::vec4 color = p.color * mesh.color;
            Bounds bounds = p.mesh.bounds.Transformed(matrix);
            if (skinned) {
                bounds.min -= glm::vec3(PoseMargin);
                bounds.max += glm::vec3(PoseMargin);
            }
            const DrawItem item{
                &p.mesh,          matrix, color, p.texture, mesh.mainTextureOffset,    joints, depth,
                mesh.castsShadow, bounds, &mesh, piece++,   StaticBatch::State::Moving};
            (color.a < 0.999f ? _transparent : _opaque).push_back(item);
        }
    }
}

void SceneRenderer::Collect(engine::MeshRenderer& mesh, const CameraView& view, float seconds) {
    using Shape = engine::MeshRenderer::Shape;
    const GpuMesh* gpu = &_box;
    glm::vec3 scale = mesh.size;
    switch (mesh.shape) {
        case Shape::Box:
            break;
        case Shape::Sphere:
            gpu = &_sphere;
            break;
        case Shape::Cylinder:
            gpu = &_cylinder;
            break;
        case Shape::Quad:
            gpu = &_quad;
            break;
        case Shape::Capsule: {
            const float diameter = std::max(std::min(mesh.size.x, mesh.size.z), 1e-3f);
            const int steps = CapsuleStepsFor(mesh.size.y / diameter);
            gpu = &CapsuleFor(steps);
            // The mesh is one unit across; its caps stay round when y scales by the diameter.
            scale.y = mesh.size.y * CapsuleSteps / static_cast<float>(steps);
            break;
        }
        case Shape::Model:
            if (mesh.model) {
                CollectModel(mesh, view, seconds);
            }
            return;
    }
    const glm::mat4 model =
        glm::scale(glm::translate(mesh.GetTransform().LocalToWorld(), mesh.offset), scale);
    const DrawItem item{gpu,
                        model,
                        mesh.color,
                        0,
                        glm::vec2(0.0f),
                        nullptr,
                        view.Depth(glm::vec3(model[3])),
                        mesh.castsShadow,
                        gpu->bounds.Transformed(model),
                        &mesh,
                        0,
                        StaticBatch::State::Moving};
    (mesh.color.a < 0.999f ? _transparent : _opaque).push_back(item);
}

SceneRenderer::Lighting SceneRenderer::FindLighting(engine::Application& app, const CameraView& view) const {
    Lighting l{glm::normalize(glm::vec3(-0.3f, -0.8f, 0.5f)),
               glm::vec3(1.0f),
               0.35f,
               false,
               24.0f,
               false,
               {},
               {},
               {},
               0,
               0};
    for (const engine::Light* light : app.FindObjectsOfType<engine::Light>()) {
        if (light->IsEnabled()) {
            l.direction = glm::normalize(light->GetTransform().Forward());
            l.color = light->color * light->intensity;
            l.ambient = light->ambient;
            l.shadows = light->shadows;
            l.shadowRange = light->shadowRange;
            break;
        }
    }
    // Without an environment the camera's clear colour is the sky and the air is clear.
    l.sky = false;
    l.skyHorizon = l.skyZenith = l.ground = glm::vec3(view.clearColor);
    l.fogStart = 1e6f;
    l.fogEnd = 2e6f;
    for (const engine::Environment* e : app.FindObjectsOfType<engine::Environment>()) {
        if (e->IsEnabled()) {
            l.sky = true;
            l.skyZenith = e->skyZenith;
            l.skyHorizon = e->skyHorizon;
            l.ground = e->ground;
            l.fogStart = e->fogStart;
            l.fogEnd = e->fogEnd;
            break;
        }
    }
    return l;
}

// An orthographic box along the sun around the point the camera looks at. The point moves in steps
// of a quarter of the range, so the scenery's map is redrawn only now and then, and the box is
// snapped to whole shadow texels so the shadows' edges stay still.
glm::mat4 SceneRenderer::LightViewProjection(const Lighting& light, const CameraView& view) const {
    const glm::mat4 inverse = glm::inverse(view.view);
    const glm::vec3 forward = -glm::vec3(inverse[2]);
    const float range = light.shadowRange;
    const float step = range * 0.25f;
    const glm::vec3 focus = glm::round((view.position + forward * (range * 0.5f)) / step) * step;
    const glm::vec3 up = std::abs(light.direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(focus - light.direction * (range * 2.0f), focus, up);
    const float texel = 2.0f * range / ShadowMapSize;
    glm::vec4 origin = lightView * glm::vec4(0, 0, 0, 1);
    const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
    lightView = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * lightView;
    return glm::ortho(-range, range, -range, range, 0.1f, range * 4.0f) * lightView;
}

void SceneRenderer::SetJoints(int skinnedLocation, int jointsLocation, const std::vector<glm::mat4>* joints) {
    glUniform1i(skinnedLocation, joints ? 1 : 0);
    if (joints && !joints->empty()) {
        glUniformMatrix4fv(jointsLocation, static_cast<GLsizei>(joints->size()), GL_FALSE,
                           glm::value_ptr((*joints)[0]));
    }
}

void SceneRenderer::MergeStillScenery() {
    _pieces.clear();
    _pieceItems.clear();
    for (std::size_t i = 0; i < _opaque.size(); ++i) {
        const DrawItem& item = _opaque[i];
        if (!item.joints && item.texture == 0) {
            _pieces.push_back({item.owner, item.piece, item.mesh, item.model, item.color, item.castsShadow});
            _pieceItems.push_back(i);
        }
    }
    _batch.Update(_pieces, _states);
    for (std::size_t p = 0; p < _pieces.size(); ++p) {
        _opaque[_pieceItems[p]].state = _states[p];
    }
}

void SceneRenderer::DrawDepth(const GpuMesh& mesh, const glm::mat4& model,
                              const std::vector<glm::mat4>* joints) {
    _depthShader.Set(_uDepthModel, model);
    SetJoints(_uDepthSkinned, _uDepthJoints, joints);
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
}

namespace {

// Where a caster's shadow can fall: its box drawn out along the sun down to the lowest surface.
Bounds ShadowReach(const Bounds& caster, const glm::vec3& sunDirection, float lowestY, float longest) {
    const float drop = std::max(caster.max.y - lowestY, 0.0f);
    const float length = std::min(drop / std::max(-sunDirection.y, 1e-3f), longest);
    Bounds reach = caster;
    reach.Add(Bounds{caster.min + sunDirection * length, caster.max + sunDirection * length});
    return reach;
}

}  // namespace

void SceneRenderer::DrawShadowMaps(const Lighting& light, const CameraView& view,
                                   const glm::mat4& lightViewProjection) {
    const Frustum sunBox(lightViewProjection);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);  // thin props and open shapes cast from both sides
    _depthShader.Use();
    _depthShader.Set(_uDepthViewProjection, lightViewProjection);
    if (_shadowMaps.SceneryIsStale(lightViewProjection, _batch.Version())) {
        _shadowMaps.BeginScenery(lightViewProjection, _batch.Version());
        for (const StaticBatch::Cell& cell : _batch.Cells()) {
            if (cell.castsShadow && sunBox.Sees(cell.mesh.bounds)) {
                DrawDepth(cell.mesh, glm::mat4(1.0f), nullptr);
            }
        }
        for (const DrawItem& item : _opaque) {
            if (item.castsShadow && item.state == StaticBatch::State::Still && sunBox.Sees(item.bounds)) {
                DrawDepth(*item.mesh, item.model, nullptr);
            }
        }
    }
    // A moving caster whose shadow falls out of view is left out of the frame's map.
    float lowestY = 1e30f;
    for (const DrawItem& item : _opaque) {
        lowestY = std::min(lowestY, item.bounds.min.y);
    }
    const Frustum seen(view.ViewProjection());
    _casters.clear();
    _casterRects.clear();
    for (const DrawItem& item : _opaque) {
        if (item.castsShadow && item.state == StaticBatch::State::Moving && sunBox.Sees(item.bounds) &&
            seen.Sees(ShadowReach(item.bounds, light.direction, lowestY, 4.0f * light.shadowRange))) {
            _casters.push_back(&item);
            _casterRects.push_back(ShadowMaps::Footprint(lightViewProjection, item.bounds));
        }
    }
    _shadowMaps.BeginMoving(_casterRects);
    for (const DrawItem* item : _casters) {
        DrawDepth(*item->mesh, item->model, item->joints);
    }
    _shadowMaps.End();
}

void SceneRenderer::GatherVisible(const CameraView& view) {
    const Frustum seen(view.ViewProjection());
    _visible.clear();
    for (const StaticBatch::Cell& cell : _batch.Cells()) {
        if (seen.Sees(cell.mesh.bounds)) {
            _visible.push_back({&cell.mesh, glm::mat4(1.0f), glm::vec4(1.0f), 0, glm::vec2(0.0f), nullptr,
                                view.Depth(cell.mesh.bounds.Centre()), cell.castsShadow, cell.mesh.bounds,
                                nullptr, 0, StaticBatch::State::Merged});
        }
    }
    for (const DrawItem& item : _opaque) {
        if (item.state != StaticBatch::State::Merged && seen.Sees(item.bounds)) {
            _visible.push_back(item);
        }
    }
    std::sort(_visible.begin(), _visible.end(), [](const DrawItem& a, const DrawItem& b) {
        const bool wideA = IsWide(a.bounds), wideB = IsWide(b.bounds);
        if (wideA != wideB) {
            return wideB;
        }
        return wideA ? a.bounds.Extent().x < b.bounds.Extent().x : a.depth < b.depth;
    });
    std::erase_if(_transparent, [&](const DrawItem& item) { return !seen.Sees(item.bounds); });
}

// The dome lies on the far plane: the depth test keeps it to the pixels nothing covers.
void SceneRenderer::DrawSky(const Lighting& light, const CameraView& view) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    _skyShader.Use();
    _skyShader.Set(_uSkyViewProjection, view.ViewProjection());
    _skyShader.Set(_uSkyCamera, view.position);
    _skyShader.Set(_uSkyZenith, light.skyZenith);
    _skyShader.Set(_uSkyHorizon, light.skyHorizon);
    _skyShader.Set(_uSkyGround, light.ground);
    glBindVertexArray(_skyDome.vao);
    glDrawElements(GL_TRIANGLES, _skyDome.indexCount, GL_UNSIGNED_INT, nullptr);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Without shadows every point maps beyond the map's edge, where its border reads as lit.
void SceneRenderer::SetFrameUniforms(const Lighting& light, const CameraView& view,
                                     const glm::mat4& lightViewProjection) {
    glm::mat4 beyondTheMap(0.0f);
    beyondTheMap[3] = glm::vec4(-3.0f, -3.0f, -1.0f, 1.0f);
    const glm::mat4& shadowMatrix = light.shadows && view.fromScene ? lightViewProjection : beyondTheMap;
    for (LitProgram* lit : {&_texturedSkinned, &_plainSkinned, &_textured, &_plain}) {
        SetFrameUniforms(*lit, light, view, shadowMatrix);
    }
    _current = &_plain;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _shadowMaps.Texture());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    _boundTexture = 0;
}

// The fog's coordinate is the depth along the view, scaled so 0 is where the fog starts and 1 where
// it is whole.
void SceneRenderer::SetFrameUniforms(LitProgram& lit, const Lighting& light, const CameraView& view,
                                     const glm::mat4& lightViewProjection) {
    const glm::vec3 forward = -glm::vec3(glm::inverse(view.view)[2]);
    const float span = std::max(light.fogEnd - light.fogStart, 1e-3f);
    const glm::vec4 fogPlane(forward / span, (-glm::dot(forward, view.position) - light.fogStart) / span);
    lit.program.Use();
    lit.program.Set(lit.viewProjection, view.ViewProjection());
    lit.program.Set(lit.lightDirection, light.direction);
    lit.program.Set(lit.lightColor, light.color);
    lit.program.Set(lit.ambient, light.ambient);
    lit.program.Set(lit.lightViewProjection, lightViewProjection);
    lit.program.Set(lit.fogPlane, fogPlane);
    lit.program.Set(lit.fogColor, light.skyHorizon);
    glUniform1i(lit.texture, 0);
    glUniform1i(lit.shadowMap, 1);
}

// A software renderer shades vertices on one thread: rigid items get a program without skinning.
SceneRenderer::LitProgram& SceneRenderer::LitFor(const DrawItem& item) {
    if (item.joints) {
        return item.texture != 0 ? _texturedSkinned : _plainSkinned;
    }
    return item.texture != 0 ? _textured : _plain;
}

// A software renderer revalidates its state on every change: unchanged programs and textures are not
// set again.
void SceneRenderer::Draw(const DrawItem& item) {
    LitProgram& lit = LitFor(item);
    if (&lit != _current) {
        lit.program.Use();
        _current = &lit;
    }
    lit.program.Set(lit.model, item.model);
    lit.program.Set(lit.normalMatrix, glm::mat3(glm::transpose(glm::inverse(item.model))));
    lit.program.Set(lit.color, item.color);
    if (item.joints) {
        SetJoints(lit.skinned, lit.joints, item.joints);
    }
    if (item.texture != 0) {
        lit.program.Set(lit.textureOffset, item.textureOffset);
    }
    if (item.texture != _boundTexture) {
        glBindTexture(GL_TEXTURE_2D, item.texture);
        _boundTexture = item.texture;
    }
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++_drawn;
}

CameraView SceneRenderer::Render(engine::Application& app, glm::ivec2 framebufferSize) {
    const float aspect =
        framebufferSize.y > 0 ? static_cast<float>(framebufferSize.x) / framebufferSize.y : 1.0f;
    const CameraView view = MakeCameraView(app, aspect);
    GLint target = 0;  // the window's or an offscreen framebuffer
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    glViewport(0, 0, framebufferSize.x, framebufferSize.y);
    // The sky's dome ends below the horizon where its colour has become the ground's: the clear fills
    // the rest, so the pixels under the floor cost the dome nothing.
    const Lighting light = FindLighting(app, view);
    const glm::vec3 clear = light.sky ? light.ground : glm::vec3(view.clearColor);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    _drawn = 0;
    if (!IsValid()) {
        return view;
    }

    _opaque.clear();
    _transparent.clear();
    _meshes.clear();
    for (const engine::GameObject* root : app.RootObjects()) {
        root->GetComponentsInChildren(_meshes);
    }
    const auto seconds = static_cast<float>(app.Time().unscaledTime);
    for (engine::MeshRenderer* mesh : _meshes) {
        if (mesh->IsEnabled() && !mesh->Object().IsDestroyPending()) {
            Collect(*mesh, view, seconds);
        }
    }
    MergeStillScenery();
    GatherVisible(view);
    std::sort(_transparent.begin(), _transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

    const glm::mat4 lightViewProjection = LightViewProjection(light, view);
    if (light.shadows && view.fromScene) {
        DrawShadowMaps(light, view, lightViewProjection);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(0, 0, framebufferSize.x, framebufferSize.y);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the view mirrors the engine's left-handed frame
    glDisable(GL_BLEND);
    SetFrameUniforms(light, view, lightViewProjection);
    for (const DrawItem& item : _visible) {
        Draw(item);
    }
    if (light.sky) {
        DrawSky(light, view);
        _current = nullptr;
        glEnable(GL_CULL_FACE);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const DrawItem& item : _transparent) {
        Draw(item);
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
    return view;
}

}  // namespace frontend
