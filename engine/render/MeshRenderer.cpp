#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/animation/Animator.h"
#include "engine/app/Application.h"
#include "engine/render/Model.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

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
    if (p.contains("model")) {
        const auto name = p["model"].get<std::string>();
        model = App().Content().LoadModel(name);
        if (!model) {
            throw std::invalid_argument("model " + name + " is not available");
        }
        shape = Shape::Model;
    }
    idleClip = p.value("idleClip", idleClip);
    if (p.contains("size"))
        size = Vec3(p["size"]);
    if (p.contains("offset"))
        offset = Vec3(p["offset"]);
    if (p.contains("color"))
        color = Color(p["color"]);
    skinned = p.value("skinned", skinned);
    castsShadow = p.value("castsShadow", castsShadow);
}

MeshRenderer::Bounds MeshRenderer::LocalBounds() const {
    if (shape == Shape::Model && model) {
        return {offset + model->boundsMin * size, offset + model->boundsMax * size};
    }
    return {offset - size * 0.5f, offset + size * 0.5f};
}

float MeshRenderer::ClipTime(const Model::Clip& clip, float seconds, bool loop) const {
    if (clip.duration <= 0) {
        return 0;
    }
    return loop ? std::fmod(std::max(seconds, 0.0f), clip.duration)
                : std::clamp(seconds, 0.0f, clip.duration);
}

void MeshRenderer::EvaluatePose(float seconds) {
    if (!model) {
        return;
    }
    const Animator* animator = Object().GetComponentInParent<Animator>();
    std::string state = idleClip;
    float stateSeconds = seconds;
    bool loop = true;
    if (animator && animator->Controller()) {
        const AnimatorStateInfo info = animator->CurrentState();
        state = info.name;
        stateSeconds = info.normalizedTime * info.length;
        loop = info.loop;
    }
    if (state != _state) {
        _fadeFrom = _clip;
        _fadeFromTime = _lastClipTime;
        _state = state;
        _clip = model->FindClip(state);
    }
    RestPose(*model, _pose);
    if (_clip) {
        _lastClipTime = ClipTime(*_clip, stateSeconds, loop);
        SampleClip(*_clip, _lastClipTime, _pose);
    }
    const float fade = animator ? stateSeconds / CrossfadeSeconds : 1.0f;
    if (_fadeFrom && fade < 1.0f) {
        RestPose(*model, _fadePose);
        SampleClip(*_fadeFrom, _fadeFromTime, _fadePose);
        BlendPose(_fadePose, _pose, std::clamp(fade, 0.0f, 1.0f));
        std::swap(_pose, _fadePose);
    }
    engine::NodeMatrices(*model, _pose, _nodeMatrices);
    _skinMatrices.resize(model->skins.size());
    for (std::size_t s = 0; s < model->skins.size(); ++s) {
        JointMatrices(*model, static_cast<int>(s), _nodeMatrices, _skinMatrices[s]);
    }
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
    shadows = p.value("shadows", shadows);
    shadowRange = p.value("shadowRange", shadowRange);
}

void Environment::Configure(const nlohmann::json& p) {
    if (p.contains("skyZenith"))
        skyZenith = Vec3(p["skyZenith"]);
    if (p.contains("skyHorizon"))
        skyHorizon = Vec3(p["skyHorizon"]);
    if (p.contains("ground"))
        ground = Vec3(p["ground"]);
    fogStart = p.value("fogStart", fogStart);
    fogEnd = p.value("fogEnd", fogEnd);
    if (!(fogEnd > fogStart) || fogStart < 0) {
        throw std::invalid_argument("fogEnd must lie beyond fogStart, and fogStart must not be negative");
    }
}

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<Camera>("Camera");
    registry.Register<Light>("Light");
    registry.Register<Environment>("Environment");
}

}  // namespace engine
