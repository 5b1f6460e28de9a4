// Any bytes into the model loader: it must return a model or a reason, never crash or read out of
// bounds; a model it returns must hold only indices that fit, so posing it is safe too.

#include <cstdint>
#include <cstdlib>

#include "engine/render/Model.h"
#include "engine/render/ModelPose.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::ModelLoadResult result = engine::LoadGlbModel(data, size);
    if (!result.model) {
        if (result.error.empty()) {
            std::abort();
        }
        return 0;
    }
    const engine::Model& model = *result.model;
    std::vector<engine::NodeTransform> pose;
    std::vector<glm::mat4> world, joints;
    engine::RestPose(model, pose);
    for (const engine::Model::Clip& clip : model.clips) {
        engine::SampleClip(clip, clip.duration * 0.5f, pose);
    }
    engine::NodeMatrices(model, pose, world);
    for (std::size_t s = 0; s < model.skins.size(); ++s) {
        engine::JointMatrices(model, static_cast<int>(s), world, joints);
    }
    for (const auto& mesh : model.meshes) {
        for (const auto& primitive : mesh.primitives) {
            for (const std::uint32_t index : primitive.indices) {
                if (index >= primitive.vertices.size()) {
                    std::abort();
                }
            }
        }
    }
    return 0;
}
