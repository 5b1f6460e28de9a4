// The scene's drawing, in the order of a frame:
//   Collect      every active mesh of the scene becomes draw items; models are posed first
//   Shadow map   depth from the sun, of the casters around the view's focus
//   Sky          a gradient from the horizon to the zenith behind everything
//   Opaque, then see-through items far to near, lit by the sun, the ambient term and the fog
// Simple solids and model primitives share one vertex layout, so one program draws both.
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

// Attribute slots of the one vertex layout.
enum Attribute : GLuint { Position = 0, Normal = 1, Uv = 2, Color = 3, Joints = 4, Weights = 5 };

constexpr int ShadowMapSize = 2048;

const char* const SkinningSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
uniform bool uSkinned;
uniform mat4 uJoints[64];
mat4 Skin() {
    if (!uSkinned) return mat4(1.0);
    return aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
           aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
}
)";

const char* const VertexShader = R"(
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out vec4 vLightSpace;
void main() {
    mat4 skin = Skin();
    vec4 world = uModel * (skin * vec4(aPosition, 1.0));
    vNormal = uNormalMatrix * (mat3(skin) * aNormal);
    vWorld = world.xyz;
    vUv = aUv;
    vColor = aColor;
    vLightSpace = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Half-Lambert keeps the shaded side of an object readable instead of flat ambient; four shadow
// taps soften the shadow's edge.
const char* const FragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in vec4 vLightSpace;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform bool uHasTexture;
uniform sampler2D uTexture;
uniform vec2 uTextureOffset;
uniform bool uShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
out vec4 fragColor;
float Lit(vec3 n) {
    if (!uShadows) return 1.0;
    vec3 p = vLightSpace.xyz / vLightSpace.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0015 + 0.003 * (1.0 - abs(dot(n, uLightDirection)));
    float z = p.z - bias;
    float t = uShadowTexel;
    return 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-t, -t), z)) + texture(uShadowMap, vec3(p.xy + vec2(t, -t), z)) +
                   texture(uShadowMap, vec3(p.xy + vec2(-t, t), z)) + texture(uShadowMap, vec3(p.xy + vec2(t, t), z)));
}
void main() {
    vec4 base = uColor * vColor;
    if (uHasTexture) base *= texture(uTexture, vUv + uTextureOffset);
    vec3 n = normalize(vNormal);
    float facing = dot(n, -uLightDirection);
    float lambert = max(facing, 0.0);
    float wrap = 0.5 + 0.5 * facing;
    float sun = mix(wrap * wrap, lambert, 0.6) * mix(0.35, 1.0, Lit(n));
    vec3 light = vec3(uAmbient) + (1.0 - uAmbient) * uLightColor * sun;
    vec3 color = base.rgb * light;
    float fog = clamp((distance(vWorld, uCameraPosition) - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog * fog), base.a);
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

// One triangle over the whole screen; each pixel's view ray picks the sky's colour.
const char* const SkyVertexShader = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(corner, 1.0, 1.0);
    vec4 near = uInverseViewProjection * vec4(corner, -1.0, 1.0);
    vDirection = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

const char* const SkyFragmentShader = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    float y = normalize(vDirection).y;
    vec3 color = y >= 0.0 ? mix(uHorizon, uZenith, pow(y, 0.6)) : mix(uHorizon, uGround, min(-y * 4.0, 1.0));
    fragColor = vec4(color, 1.0);
}
)";

std::string WithSkinning(const char* body) {
    return std::string("#version 330 core\n") + SkinningSource + body;
}

constexpr int CapsuleSteps = 10;  // capsule meshes are kept per tenth of height over diameter

int CapsuleStepsFor(float heightOverDiameter) {
    return std::clamp(static_cast<int>(std::lround(heightOverDiameter * CapsuleSteps)), CapsuleSteps,
                      CapsuleSteps * 20);
}

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color;
    glm::u8vec4 joints;
    glm::vec4 weights;
};

template <typename V>
void VertexLayout() {
    glEnableVertexAttribArray(Position);
    glVertexAttribPointer(Position, 3, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<const void*>(offsetof(V, position)));
    glEnableVertexAttribArray(Normal);
    glVertexAttribPointer(Normal, 3, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<const void*>(offsetof(V, normal)));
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

SceneRenderer::SceneRenderer()
    : _shader(WithSkinning(VertexShader).c_str(), FragmentShader),
      _depthShader(WithSkinning(DepthVertexShader).c_str(), DepthFragmentShader),
      _skyShader(SkyVertexShader, SkyFragmentShader) {
    _uModel = _shader.Location("uModel");
    _uViewProjection = _shader.Location("uViewProjection");
    _uNormalMatrix = _shader.Location("uNormalMatrix");
    _uColor = _shader.Location("uColor");
    _uLightDirection = _shader.Location("uLightDirection");
    _uLightColor = _shader.Location("uLightColor");
    _uAmbient = _shader.Location("uAmbient");
    _uSkinned = _shader.Location("uSkinned");
    _uJoints = _shader.Location("uJoints");
    _uTexture = _shader.Location("uTexture");
    _uHasTexture = _shader.Location("uHasTexture");
    _uTextureOffset = _shader.Location("uTextureOffset");
    _uShadowMap = _shader.Location("uShadowMap");
    _uLightViewProjection = _shader.Location("uLightViewProjection");
    _uShadows = _shader.Location("uShadows");
    _uShadowTexel = _shader.Location("uShadowTexel");
    _uCameraPosition = _shader.Location("uCameraPosition");
    _uFogColor = _shader.Location("uFogColor");
    _uFogStart = _shader.Location("uFogStart");
    _uFogEnd = _shader.Location("uFogEnd");
    _uDepthModel = _depthShader.Location("uModel");
    _uDepthViewProjection = _depthShader.Location("uViewProjection");
    _uDepthSkinned = _depthShader.Location("uSkinned");
    _uDepthJoints = _depthShader.Location("uJoints");
    _uSkyInverse = _skyShader.Location("uInverseViewProjection");
    _uSkyZenith = _skyShader.Location("uZenith");
    _uSkyHorizon = _skyShader.Location("uHorizon");
    _uSkyGround = _skyShader.Location("uGround");
    _box = Upload(BoxGeometry());
    _sphere = Upload(SphereGeometry());
    _cylinder = Upload(CylinderGeometry());
    _quad = Upload(QuadGeometry());
    glGenVertexArrays(1, &_skyVao);

    glGenTextures(1, &_shadowTexture);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, ShadowMapSize, ShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &_shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTexture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Simple solids have no colour stream: the constant attribute makes them white, tinted by uColor.
    glVertexAttrib4f(Color, 1.0f, 1.0f, 1.0f, 1.0f);
}

SceneRenderer::~SceneRenderer() {
    for (GpuMesh* mesh : {&_box, &_sphere, &_cylinder, &_quad}) {
        Release(*mesh);
    }
    for (auto& [steps, mesh] : _capsules) {
        Release(mesh);
    }
    for (auto& [model, gpu] : _models) {
        for (auto& primitives : gpu.meshes) {
            for (auto& primitive : primitives) {
                Release(primitive.mesh);
            }
        }
        glDeleteTextures(static_cast<GLsizei>(gpu.textures.size()), gpu.textures.data());
    }
    glDeleteVertexArrays(1, &_skyVao);
    glDeleteFramebuffers(1, &_shadowFramebuffer);
    glDeleteTextures(1, &_shadowTexture);
}

const std::string& SceneRenderer::Error() const {
    if (!_shader.IsValid()) {
        return _shader.Error();
    }
    return _depthShader.IsValid() ? _skyShader.Error() : _depthShader.Error();
}

SceneRenderer::GpuMesh SceneRenderer::Upload(const MeshGeometry& geometry) const {
    GpuMesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vertexBuffer);
    glGenBuffers(1, &mesh.indexBuffer);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(MeshVertex)),
                 geometry.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(std::uint32_t)),
                 geometry.indices.data(), GL_STATIC_DRAW);
    VertexLayout<MeshVertex>();
    glBindVertexArray(0);
    mesh.indexCount = static_cast<int>(geometry.indices.size());
    return mesh;
}

void SceneRenderer::Release(GpuMesh& mesh) const {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vertexBuffer);
    glDeleteBuffers(1, &mesh.indexBuffer);
    mesh = {};
}

const SceneRenderer::GpuMesh& SceneRenderer::CapsuleFor(int steps) {
    auto it = _capsules.find(steps);
    if (it == _capsules.end()) {
        it =
            _capsules.emplace(steps, Upload(CapsuleGeometry(static_cast<float>(steps) / CapsuleSteps))).first;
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
    std::vector<Vertex> vertices;
    for (const auto& mesh : model.meshes) {
        auto& primitives = gpu.meshes.emplace_back();
        for (const auto& p : mesh.primitives) {
            vertices.clear();
            for (const auto& v : p.vertices) {
                vertices.push_back({v.position, v.normal, v.uv, v.color, v.joints, v.weights});
            }
            GpuPrimitive out;
            glGenVertexArrays(1, &out.mesh.vao);
            glGenBuffers(1, &out.mesh.vertexBuffer);
            glGenBuffers(1, &out.mesh.indexBuffer);
            glBindVertexArray(out.mesh.vao);
            glBindBuffer(GL_ARRAY_BUFFER, out.mesh.vertexBuffer);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                         vertices.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.mesh.indexBuffer);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(p.indices.size() * sizeof(std::uint32_t)), p.indices.data(),
                         GL_STATIC_DRAW);
            VertexLayout<Vertex>();
            glEnableVertexAttribArray(Uv);
            glVertexAttribPointer(Uv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(offsetof(Vertex, uv)));
            glEnableVertexAttribArray(Color);
            glVertexAttribPointer(Color, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(offsetof(Vertex, color)));
            glEnableVertexAttribArray(Joints);
            glVertexAttribPointer(Joints, 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(offsetof(Vertex, joints)));
            glEnableVertexAttribArray(Weights);
            glVertexAttribPointer(Weights, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(offsetof(Vertex, weights)));
            glBindVertexArray(0);
            out.mesh.indexCount = static_cast<int>(p.indices.size());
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
            DrawItem item{&p.mesh, matrix, color,           p.texture, mesh.mainTextureOffset,
                          joints,  depth,  mesh.castsShadow};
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
    DrawItem item{gpu,
                  model,
                  mesh.color,
                  0,
                  glm::vec2(0.0f),
                  nullptr,
                  view.Depth(glm::vec3(model[3])),
                  mesh.castsShadow};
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

// An orthographic box along the sun around the point the camera looks at, snapped to whole shadow
// texels so the shadows' edges stay still while the camera moves.
glm::mat4 SceneRenderer::LightViewProjection(const Lighting& light, const CameraView& view) const {
    const glm::mat4 inverse = glm::inverse(view.view);
    const glm::vec3 forward = -glm::vec3(inverse[2]);
    const float range = light.shadowRange;
    const glm::vec3 focus = view.position + forward * (range * 0.6f);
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

void SceneRenderer::DrawShadowMap(const glm::mat4& lightViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
    glViewport(0, 0, ShadowMapSize, ShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // thin props and open shapes cast from both sides
    _depthShader.Use();
    _depthShader.Set(_uDepthViewProjection, lightViewProjection);
    for (const DrawItem& item : _opaque) {
        if (!item.castsShadow) {
            continue;
        }
        _depthShader.Set(_uDepthModel, item.model);
        SetJoints(_uDepthSkinned, _uDepthJoints, item.joints);
        glBindVertexArray(item.mesh->vao);
        glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::DrawSky(const Lighting& light, const CameraView& view) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    _skyShader.Use();
    _skyShader.Set(_uSkyInverse, glm::inverse(view.ViewProjection()));
    _skyShader.Set(_uSkyZenith, light.skyZenith);
    _skyShader.Set(_uSkyHorizon, light.skyHorizon);
    _skyShader.Set(_uSkyGround, light.ground);
    glBindVertexArray(_skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::SetFrameUniforms(const Lighting& light, const CameraView& view,
                                     const glm::mat4& lightViewProjection) {
    _shader.Use();
    _shader.Set(_uViewProjection, view.ViewProjection());
    _shader.Set(_uLightDirection, light.direction);
    _shader.Set(_uLightColor, light.color);
    _shader.Set(_uAmbient, light.ambient);
    _shader.Set(_uLightViewProjection, lightViewProjection);
    _shader.Set(_uCameraPosition, view.position);
    _shader.Set(_uFogColor, light.skyHorizon);
    _shader.Set(_uFogStart, light.fogStart);
    _shader.Set(_uFogEnd, light.fogEnd);
    _shader.Set(_uShadowTexel, 1.0f / ShadowMapSize);
    glUniform1i(_uShadows, light.shadows ? 1 : 0);
    glUniform1i(_uTexture, 0);
    glUniform1i(_uShadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::Draw(const DrawItem& item) {
    _shader.Set(_uModel, item.model);
    _shader.Set(_uNormalMatrix, glm::mat3(glm::transpose(glm::inverse(item.model))));
    _shader.Set(_uColor, item.color);
    SetJoints(_uSkinned, _uJoints, item.joints);
    glUniform1i(_uHasTexture, item.texture ? 1 : 0);
    _shader.Set(_uTextureOffset, item.textureOffset);
    glBindTexture(GL_TEXTURE_2D, item.texture);
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++_drawn;
}

CameraView SceneRenderer::Render(engine::Application& app, glm::ivec2 framebufferSize) {
    const float aspect =
        framebufferSize.y > 0 ? static_cast<float>(framebufferSize.x) / framebufferSize.y : 1.0f;
    const CameraView view = MakeCameraView(app, aspect);
    glViewport(0, 0, framebufferSize.x, framebufferSize.y);
    glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, 1.0f);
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
    std::sort(_transparent.begin(), _transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

    const Lighting light = FindLighting(app, view);
    const glm::mat4 lightViewProjection = LightViewProjection(light, view);
    if (light.shadows && view.fromScene) {
        DrawShadowMap(lightViewProjection);
        glViewport(0, 0, framebufferSize.x, framebufferSize.y);
    }
    if (light.sky) {
        DrawSky(light, view);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the view mirrors the engine's left-handed frame
    glDisable(GL_BLEND);
    SetFrameUniforms(light, view, lightViewProjection);
    glUniform1i(_uShadows, light.shadows && view.fromScene ? 1 : 0);
    for (const DrawItem& item : _opaque) {
        Draw(item);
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
