#include "frontend/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/Application.h"
#include "engine/render/MeshRenderer.h"
#include "frontend/Gl.h"
#include "frontend/MeshGeometry.h"

namespace frontend {

namespace {

const char* const VertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
void main() {
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

// Half-Lambert keeps the shaded side of an object readable instead of flat ambient.
const char* const FragmentShader = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform float uAmbient;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float lambert = max(dot(n, -uLightDirection), 0.0);
    float wrap = 0.5 + 0.5 * dot(n, -uLightDirection);
    vec3 light = vec3(uAmbient) + (1.0 - uAmbient) * uLightColor * mix(wrap * wrap, lambert, 0.6);
    fragColor = vec4(uColor.rgb * light, uColor.a);
}
)";

constexpr int CapsuleSteps = 10;  // capsule meshes are kept per tenth of height over diameter

int CapsuleStepsFor(float heightOverDiameter) {
    return std::clamp(static_cast<int>(std::lround(heightOverDiameter * CapsuleSteps)), CapsuleSteps,
                      CapsuleSteps * 20);
}

}  // namespace

SceneRenderer::SceneRenderer() : _shader(VertexShader, FragmentShader) {
    _uModel = _shader.Location("uModel");
    _uViewProjection = _shader.Location("uViewProjection");
    _uNormalMatrix = _shader.Location("uNormalMatrix");
    _uColor = _shader.Location("uColor");
    _uLightDirection = _shader.Location("uLightDirection");
    _uLightColor = _shader.Location("uLightColor");
    _uAmbient = _shader.Location("uAmbient");
    _box = Upload(BoxGeometry());
    _sphere = Upload(SphereGeometry());
    _cylinder = Upload(CylinderGeometry());
    _quad = Upload(QuadGeometry());
}

SceneRenderer::~SceneRenderer() {
    for (GpuMesh* mesh : {&_box, &_sphere, &_cylinder, &_quad}) {
        Release(*mesh);
    }
    for (auto& [steps, mesh] : _capsules) {
        Release(mesh);
    }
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
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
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

void SceneRenderer::Collect(const engine::MeshRenderer& mesh, const CameraView& view) {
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
    }
    const glm::mat4 model =
        glm::scale(glm::translate(mesh.GetTransform().LocalToWorld(), mesh.offset), scale);
    DrawItem item{gpu, model, mesh.color, view.Depth(glm::vec3(model[3]))};
    (mesh.color.a < 0.999f ? _transparent : _opaque).push_back(item);
}

void SceneRenderer::SetLighting(engine::Application& app, const CameraView& view) {
    glm::vec3 direction = glm::normalize(glm::vec3(-0.3f, -0.8f, 0.5f));
    glm::vec3 color{1.0f};
    float ambient = 0.35f;
    for (const engine::Light* light : app.FindObjectsOfType<engine::Light>()) {
        if (light->IsEnabled()) {
            direction = glm::normalize(light->GetTransform().Forward());
            color = light->color * light->intensity;
            ambient = light->ambient;
            break;
        }
    }
    _shader.Set(_uViewProjection, view.ViewProjection());
    _shader.Set(_uLightDirection, direction);
    _shader.Set(_uLightColor, color);
    _shader.Set(_uAmbient, ambient);
}

void SceneRenderer::Draw(const DrawItem& item) {
    _shader.Set(_uModel, item.model);
    _shader.Set(_uNormalMatrix, glm::mat3(glm::transpose(glm::inverse(item.model))));
    _shader.Set(_uColor, item.color);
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
    for (const engine::MeshRenderer* mesh : _meshes) {
        if (mesh->IsEnabled() && !mesh->Object().IsDestroyPending()) {
            Collect(*mesh, view);
        }
    }
    std::sort(_transparent.begin(), _transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the view mirrors the engine's left-handed frame
    glDisable(GL_BLEND);
    _shader.Use();
    SetLighting(app, view);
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
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
    return view;
}

}  // namespace frontend
