#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/ModelPose.h"
#include "engine/scene/Component.h"

namespace engine {

class Animator;

// What an object looks like: one simple solid, or a model read from the content (a glTF file), drawn
// by the front end. Character bodies are marked skinned; their bounds give the character's height.
// A model is posed from the animator on the object or above it: the clip named like the animator's
// current state plays, crossfading from the previous one; without an animator, `idleClip` loops.
class MeshRenderer : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Cylinder, Quad, Model };

    Shape shape = Shape::Box;
    glm::vec3 size{1.0f};    // full extents in local units
    glm::vec3 offset{0.0f};  // centre relative to the object
    glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
    bool skinned = false;  // the animated body of a character
    bool castsShadow = true;
    std::shared_ptr<const Model> model;  // with Shape::Model; drawn at `offset`, scaled by `size`
    // Shift of this renderer's textures, in texture repeats: each textured primitive shows its picture
    // read at uv + mainTextureOffset (flowing water scrolls it). Pictures repeat, so any value works.
    glm::vec2 mainTextureOffset{0.0f};
    std::string idleClip = "Idle";

    // "model": a model name under the content's models folder (throws when it cannot be loaded).
    void Configure(const nlohmann::json& properties) override;

    struct Bounds {
        glm::vec3 min;
        glm::vec3 max;
        glm::vec3 Size() const { return max - min; }
    };
    Bounds LocalBounds() const;

    // Poses the model for this frame: every node's matrix in the model's space and, per skin, its
    // skinning matrices. `seconds` runs the idle clip when no animator drives the model. Call once per
    // drawn frame, on the frame thread; the results stay valid until the next call.
    void EvaluatePose(float seconds);
    const std::vector<glm::mat4>& NodeMatrices() const { return _nodeMatrices; }
    const std::vector<glm::mat4>& SkinMatrices(int skin) const {
        return _skinMatrices[static_cast<std::size_t>(skin)];
    }

    static constexpr float CrossfadeSeconds = 0.2f;

private:
    float ClipTime(const Model::Clip& clip, float seconds, bool loop) const;

    const Model::Clip* _clip = nullptr;      // the clip playing now
    std::string _state;                      // the animator state it stands for
    const Model::Clip* _fadeFrom = nullptr;  // the clip being faded out, frozen at _fadeFromTime
    float _fadeFromTime = 0;
    float _lastClipTime = 0;
    std::vector<NodeTransform> _pose, _fadePose;
    std::vector<glm::mat4> _nodeMatrices;
    std::vector<std::vector<glm::mat4>> _skinMatrices;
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
    bool shadows = true;        // casts a shadow map
    float shadowRange = 24.0f;  // metres around the view's focus that receive shadows

    void Configure(const nlohmann::json& properties) override;
};

// The look of a scene's air: a sky from the horizon colour up to the zenith colour, and distance fog
// that fades far things towards the horizon colour. The front end uses the first active one.
class Environment : public Component {
public:
    glm::vec3 skyZenith{0.30f, 0.52f, 0.85f};
    glm::vec3 skyHorizon{0.75f, 0.85f, 0.95f};
    glm::vec3 ground{0.45f, 0.45f, 0.42f};  // below the horizon
    float fogStart = 20.0f;                 // metres of clear air
    float fogEnd = 120.0f;                  // metres where everything is the horizon colour

    void Configure(const nlohmann::json& properties) override;
};

class ComponentRegistry;
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
