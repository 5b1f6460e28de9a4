#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/render/Model.h"

namespace engine {

// One node's local transform in a pose.
struct NodeTransform {
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

// Every node as the file places it, without animation.
void RestPose(const Model& model, std::vector<NodeTransform>& pose);
// Overwrites the nodes that the clip animates with its values at `seconds`, clamped to the clip.
void SampleClip(const Model::Clip& clip, float seconds, std::vector<NodeTransform>& pose);
// pose = mix(pose, other, weight), node by node; both of the same model.
void BlendPose(std::vector<NodeTransform>& pose, const std::vector<NodeTransform>& other, float weight);
// Each node's matrix in the model's space.
void NodeMatrices(const Model& model, const std::vector<NodeTransform>& pose, std::vector<glm::mat4>& world);
// The skinning matrices of a skin: joint's model-space matrix times its inverse bind matrix.
void JointMatrices(const Model& model, int skin, const std::vector<glm::mat4>& world,
                   std::vector<glm::mat4>& joints);

}  // namespace engine
