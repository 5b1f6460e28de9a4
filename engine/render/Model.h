#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A 3D model as read from a glTF 2.0 file: a node hierarchy with meshes, materials, skins and
// animation clips. Read only once loaded; shared by every renderer that shows it. Every index in it
// has been checked against its table, so users may index without testing.
struct Model {
    static constexpr int MaxJoints = 64;  // per skin; what the renderer's skinning takes

    struct Vertex {
        glm::vec3 position{0.0f};
        glm::vec3 normal{0.0f, 1.0f, 0.0f};
        glm::vec2 uv{0.0f};
        glm::vec4 color{1.0f};    // COLOR_0, white without one
        glm::u8vec4 joints{0};    // indices into the skin's joints
        glm::vec4 weights{0.0f};  // sum 1 on skinned meshes, all 0 otherwise
    };
    struct Primitive {
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;  // triangles, each below vertices.size()
        int material = -1;                   // -1: the default white material
        bool skinned = false;                // its vertices carry joints and weights
    };
    struct Mesh {
        std::string name;
        std::vector<Primitive> primitives;
    };
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;  // width × height × 4 bytes, rows from the top
    };
    struct Material {
        std::string name;
        glm::vec4 baseColor{1.0f};
        int baseColorImage = -1;  // into images; -1 without a texture
    };
    struct Node {
        std::string name;
        int parent = -1;  // parents come before their children in nodes
        glm::vec3 translation{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        int mesh = -1;
        int skin = -1;  // only with a mesh
    };
    struct Skin {
        std::vector<int> joints;                     // node indices, at most MaxJoints
        std::vector<glm::mat4> inverseBindMatrices;  // one per joint
    };
    enum class Path { Translation, Rotation, Scale };
    struct Channel {
        int node = 0;
        Path path = Path::Translation;
        bool step = false;              // step interpolation; linear otherwise
        std::vector<float> times;       // seconds, non-decreasing, at least one
        std::vector<glm::vec4> values;  // one per time: xyz, or a quaternion as xyzw
    };
    struct Clip {
        std::string name;
        float duration = 0;  // seconds, the last key of any channel
        std::vector<Channel> channels;
    };

    std::vector<Node> nodes;
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::vector<Image> images;
    std::vector<Skin> skins;
    std::vector<Clip> clips;
    glm::vec3 boundsMin{0.0f};  // of every mesh at rest, in the model's space
    glm::vec3 boundsMax{0.0f};

    const Clip* FindClip(std::string_view name) const;
};

// The outcome of reading a model file: the model, or the reason it was refused.
struct ModelLoadResult {
    std::optional<Model> model;
    std::string error;
};

// Reads a binary glTF (.glb). Refuses, with a readable reason, any file that is malformed, refers
// outside itself (external buffers or images are never opened), or holds an index, count or size that
// does not fit; never crashes on one.
ModelLoadResult LoadGlbModel(const std::uint8_t* bytes, std::size_t size);

}  // namespace engine
