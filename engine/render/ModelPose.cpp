/*
 * Turns a clip and a time into matrices, in steps the caller chains: RestPose fills a pose,
 * SampleClip overwrites its animated nodes, BlendPose may mix in a second pose, NodeMatrices
 * multiplies down the hierarchy and JointMatrices derives a skin's matrices from that. Poses and
 * matrices are indexed like the model's nodes, and the caller owns every buffer.
 */
#include "engine/render/ModelPose.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

// The key pair around t and the fraction between them.
void FindKeys(const std::vector<float>& times, float t, std::size_t& a, std::size_t& b, float& f) {
    // Needs at least one key. This test and the next leave t strictly between the first and last
    // key, so b below is neither 0 nor past the end.
    if (t <= times.front()) {
        a = b = 0;
        f = 0;
        return;
    }
    if (t >= times.back()) {
        a = b = times.size() - 1;
        f = 0;
        return;
    }
    // Times 0, 1, 3 with t = 1.5 give b = 2, a = 1 and f = 0.25. Among keys with equal times at t,
    // a is the last.
    b = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    a = b - 1;
    const float span = times[b] - times[a];
    f = span > 0 ? (t - times[a]) / span : 0;
}

}  // namespace

void RestPose(const Model& model, std::vector<NodeTransform>& pose) {
    pose.resize(model.nodes.size());
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        pose[i] = {model.nodes[i].translation, model.nodes[i].rotation, model.nodes[i].scale};
    }
}

void SampleClip(const Model::Clip& clip, float seconds, std::vector<NodeTransform>& pose) {
    for (const Model::Channel& channel : clip.channels) {
        std::size_t a, b;
        float f;
        FindKeys(channel.times, seconds, a, b, f);
        // A zero fraction holds key a's value until the next key is reached.
        if (channel.step) {
            f = 0;
        }
        NodeTransform& node = pose[static_cast<std::size_t>(channel.node)];
        const glm::vec4 va = channel.values[a];
        const glm::vec4 vb = channel.values[b];
        switch (channel.path) {
            case Model::Path::Translation:
                node.translation = glm::mix(glm::vec3(va), glm::vec3(vb), f);
                break;
            case Model::Path::Scale:
                node.scale = glm::mix(glm::vec3(va), glm::vec3(vb), f);
                break;
            case Model::Path::Rotation:
                // Keys store xyzw, while this glm::quat constructor takes w first.
                node.rotation = glm::normalize(
                    glm::slerp(glm::quat(va.w, va.x, va.y, va.z), glm::quat(vb.w, vb.x, vb.y, vb.z), f));
                break;
        }
    }
}

// Weight 0 keeps pose and 1 gives other. Nodes beyond the shorter of the two stay as they are.
void BlendPose(std::vector<NodeTransform>& pose, const std::vector<NodeTransform>& other, float weight) {
    for (std::size_t i = 0; i < pose.size() && i < other.size(); ++i) {
        pose[i].translation = glm::mix(pose[i].translation, other[i].translation, weight);
        pose[i].rotation = glm::normalize(glm::slerp(pose[i].rotation, other[i].rotation, weight));
        pose[i].scale = glm::mix(pose[i].scale, other[i].scale, weight);
    }
}

void NodeMatrices(const Model& model, const std::vector<NodeTransform>& pose, std::vector<glm::mat4>& world) {
    world.resize(model.nodes.size());
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const NodeTransform& t = pose[i];
        const glm::mat4 local =
            glm::scale(glm::translate(glm::mat4(1.0f), t.translation) * glm::mat4_cast(t.rotation), t.scale);
        // The parent's matrix is already final because parents precede their children in nodes.
        const int parent = model.nodes[i].parent;
        world[i] = parent == -1 ? local : world[static_cast<std::size_t>(parent)] * local;
    }
}

void JointMatrices(const Model& model, int skin, const std::vector<glm::mat4>& world,
                   std::vector<glm::mat4>& joints) {
    const Model::Skin& s = model.skins[static_cast<std::size_t>(skin)];
    joints.resize(s.joints.size());
    for (std::size_t j = 0; j < s.joints.size(); ++j) {
        // Read right to left: the inverse bind matrix takes a vertex into the joint's own space,
        // then the joint's current matrix carries it back into the model's space.
        joints[j] = world[static_cast<std::size_t>(s.joints[j])] * s.inverseBindMatrices[j];
    }
}

}  // namespace engine
