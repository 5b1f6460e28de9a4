/*
 * Reads render settings from JSON into components and turns a model's animation into matrices for
 * drawing. EvaluatePose picks a clip, samples it over the rest pose, blends in the clip being
 * left, then derives node matrices and from those the skinning matrices. The current clip, its
 * last sample time and the fade source persist between calls, so each call builds on the one
 * before.
 */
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
#include "engine/scene/Property.h"

namespace engine {

namespace {
// With three numbers alpha is 1, so [1, 0, 0] gives opaque red; `at` throws on a shorter array.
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
    // "model" is refused here too: Shape::Model is set by the "model" property, together with the
    // model it needs.
    throw std::invalid_argument("unknown shape " + name);
}
}  // namespace

void MeshRenderer::Configure(const nlohmann::json& p) {
    ReadProperties(
        p, {{"shape", shape, [](const nlohmann::json& v) { return ParseShape(v.get<std::string>()); }},
            Property::Applied("model",
                              [this](const nlohmann::json& v) {
                                  const auto name = v.get<std::string>();
                                  // Loaded into a local first, so a failed load throws with both
                                  // model and shape unchanged.
                                  auto loaded = App().Content().LoadModel(name);
                                  if (!loaded) {
                                      throw std::invalid_argument("model " + name + " is not available");
                                  }
                                  model = std::move(loaded);
                                  shape = Shape::Model;
                              }),
            {"idleClip", idleClip},
            {"size", size, ReadVec3},
            {"offset", offset, ReadVec3},
            {"color", color, Color},
            {"skinned", skinned},
            {"castsShadow", castsShadow}});
}

MeshRenderer::Bounds MeshRenderer::LocalBounds() const {
    // A model scales about its own origin: bounds y 0 to 1.8 with size 2 and offset 0 give 0 to
    // 3.6. Shape::Model without a model falls through to the centred box.
    if (shape == Shape::Model && model) {
        return {offset + model->boundsMin * size, offset + model->boundsMax * size};
    }
    return {offset - size * 0.5f, offset + size * 0.5f};
}

float MeshRenderer::ClipTime(const Model::Clip& clip, float seconds, bool loop) const {
    // Keeps fmod from a zero divisor, which would give NaN. With a duration of 2, 5 seconds
    // becomes 1 when looping and 2 when not.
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
    // _lastClipTime still holds the previous call's sample time here, so the old clip freezes
    // where it was last sampled. This must come before the new clip's time overwrites it.
    if (state != _state) {
        _fadeFrom = _clip;
        _fadeFromTime = _lastClipTime;
        _state = state;
        _clip = model->FindClip(state);
    }
    // SampleClip writes only the nodes its clip animates; without this reset the others would keep
    // the previous call's values.
    RestPose(*model, _pose);
    if (_clip) {
        _lastClipTime = ClipTime(*_clip, stateSeconds, loop);
        SampleClip(*_clip, _lastClipTime, _pose);
    }
    // 0.05 s into a state gives 0.25, a quarter of the new clip. Without an animator, 1 skips the
    // blend.
    const float fade = animator ? stateSeconds / CrossfadeSeconds : 1.0f;
    if (_fadeFrom && fade < 1.0f) {
        RestPose(*model, _fadePose);
        SampleClip(*_fadeFrom, _fadeFromTime, _fadePose);
        // The result lands in the first argument, so the old pose goes there and the weight counts
        // towards the new one; the swap then moves the result to _pose.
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
    ReadProperties(p, {{"fieldOfView", fieldOfView},
                       {"near", nearPlane},
                       {"far", farPlane},
                       {"main", isMain},
                       {"clearColor", clearColor, Color}});
}

void Light::Configure(const nlohmann::json& p) {
    ReadProperties(p, {{"color", color, ReadVec3},
                       {"intensity", intensity},
                       {"ambient", ambient},
                       {"shadows", shadows},
                       {"shadowRange", shadowRange}});
}

void Environment::Configure(const nlohmann::json& p) {
    ReadProperties(p, {{"skyZenith", skyZenith, ReadVec3},
                       {"skyHorizon", skyHorizon, ReadVec3},
                       {"ground", ground, ReadVec3},
                       {"fogStart", fogStart, NonNegative},
                       {"fogEnd", fogEnd}});
    // Checked after reading, since the rule spans both values. The negated test also refuses equal
    // values and NaN.
    if (!(fogEnd > fogStart)) {
        RefuseTogether({"fogStart", "fogEnd"}, "fogEnd must lie beyond fogStart");
    }
}

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<Camera>("Camera");
    registry.Register<Light>("Light");
    registry.Register<Environment>("Environment");
}

}  // namespace engine
