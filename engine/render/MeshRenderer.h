#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/scene/Component.h"

namespace engine {

// What an object looks like: one simple solid, drawn by the front end. Character bodies are marked
// skinned; their bounds give the character's height.
class MeshRenderer : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Cylinder, Quad };

    Shape shape = Shape::Box;
    glm::vec3 size{1.0f};    // full extents in local units
    glm::vec3 offset{0.0f};  // centre relative to the object
    glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
    bool skinned = false;  // the animated body of a character
    bool castsShadow = true;

    void Configure(const nlohmann::json& properties) override;

    struct Bounds {
        glm::vec3 min;
        glm::vec3 max;
        glm::vec3 Size() const { return max - min; }
    };
    Bounds LocalBounds() const { return {offset - size * 0.5f, offset + size * 0.5f}; }
};

// The viewpoint the front end renders from; the first active camera marked main wins.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearPlane = 0.1f;
    float farPlane = 500.0f;
    bool isMain = true;
    glm::vec4 clearColor{0.45f, 0.62f, 0.85f, 1.0f};

    void Configure(const nlohmann::json& properties) override;
};

// A light of the scene; the front end uses the first directional one and an ambient term.
class Light : public Component {
public:
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    float ambient = 0.35f;

    void Configure(const nlohmann::json& properties) override;
};

class ComponentRegistry;
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
