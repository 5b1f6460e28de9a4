#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace frontend {

// One vertex layout for every mesh the scene draws: simple solids, model primitives and merged
// scenery, so one program draws them all.
struct DrawVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color;
    glm::u8vec4 joints;
    glm::vec4 weights;
};

// An axis-aligned box; empty while min > max.
struct Bounds {
    glm::vec3 min{1e30f};
    glm::vec3 max{-1e30f};

    bool IsEmpty() const { return min.x > max.x; }
    void Add(const glm::vec3& point);
    void Add(const Bounds& other);
    glm::vec3 Centre() const { return 0.5f * (min + max); }
    glm::vec3 Extent() const { return max - min; }
    // The box around this one carried by an affine matrix.
    Bounds Transformed(const glm::mat4& matrix) const;
};

// The six planes of a view-projection's clip volume; what lies wholly outside one is not seen.
class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);
    bool Sees(const Bounds& box) const;

private:
    glm::vec4 _planes[6];
};

// A mesh in GL buffers, with its triangles kept in memory for merging (see StaticBatch).
struct GpuMesh {
    unsigned vao = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    int indexCount = 0;
    Bounds bounds;  // of the vertices, in the mesh's space
    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Needs a current GL context.
GpuMesh UploadMesh(std::vector<DrawVertex> vertices, std::vector<std::uint32_t> indices);
void ReleaseMesh(GpuMesh& mesh);

}  // namespace frontend
