#include "engine/render/MeshRenderer.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/scene/ComponentRegistry.h"

namespace engine {

namespace {
glm::vec3 Vec3(const nlohmann::json& j) {
    return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()};
}
glm::vec4 Color(const nlohmann::json& j) {
    return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>(),
            j.size() > 3 ? j.at(3).get<float>() : 1.0f};
}
MeshRenderer::Shape ParseShape(const std::string& name) {
    if (name == "box")
        return MeshRenderer::Shape::Box;
    if (name == "sphere")
        return MeshRenderer::Shape::Sphere;
    if (name == "capsule")
        return MeshRenderer::Shape::Capsule;
    if (name == "cylinder")
        return MeshRenderer::Shape::Cylinder;
    if (name == "quad")
        return MeshRenderer::Shape::Quad;
    throw std::invalid_argument("unknown shape " + name);
}
}  // namespace

void MeshRenderer::Configure(const nlohmann::json& p) {
    if (p.contains("shape"))
        shape = ParseShape(p["shape"].get<std::string>());
    if (p.contains("size"))
        size = Vec3(p["size"]);
    if (p.contains("offset"))
        offset = Vec3(p["offset"]);
    if (p.contains("color"))
        color = Color(p["color"]);
    skinned = p.value("skinned", skinned);
    castsShadow = p.value("castsShadow", castsShadow);
}

void Camera::Configure(const nlohmann::json& p) {
    fieldOfView = p.value("fieldOfView", fieldOfView);
    nearPlane = p.value("near", nearPlane);
    farPlane = p.value("far", farPlane);
    isMain = p.value("main", isMain);
    if (p.contains("clearColor"))
        clearColor = Color(p["clearColor"]);
}

void Light::Configure(const nlohmann::json& p) {
    if (p.contains("color"))
        color = Vec3(p["color"]);
    intensity = p.value("intensity", intensity);
    ambient = p.value("ambient", ambient);
}

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<Camera>("Camera");
    registry.Register<Light>("Light");
}

}  // namespace engine
