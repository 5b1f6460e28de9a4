/*
 * Puts triangle meshes into GL buffers and provides the boxes and planes used to skip what is out
 * of view. UploadMesh records the vertex layout in a vertex array, measures the mesh's Bounds and
 * keeps the triangles in memory. A mesh's box can then be carried into world space with
 * Transformed and tested by a Frustum built from the view-projection. GpuMesh has no destructor,
 * so its GL objects live until ReleaseMesh.
 */
#include "frontend/GpuMesh.h"

#include <cstddef>
#include <utility>

#include "frontend/Gl.h"

namespace frontend {

namespace {

// Attribute slots of the one vertex layout; the programs name them with the same locations.
enum Attribute : GLuint { Position = 0, Normal = 1, Uv = 2, Color = 3, Joints = 4, Weights = 5 };

void Attach(Attribute slot, GLint components, GLenum type, std::size_t offset) {
    // The vertex array records the buffer bound to GL_ARRAY_BUFFER at this call, so both must be
    // bound beforehand.
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(slot, components, type, GL_FALSE, sizeof(DrawVertex),
                          reinterpret_cast<const void*>(offset));
}

}  // namespace

void Bounds::Add(const glm::vec3& point) {
    min = glm::min(min, point);
    max = glm::max(max, point);
}

void Bounds::Add(const Bounds& other) {
    // An empty box holds corners at ±1e30, which would blow this one up to that size.
    if (!other.IsEmpty()) {
        Add(other.min);
        Add(other.max);
    }
}

// The centre moves with the matrix; the half extent grows by the absolute values of its axes.
Bounds Bounds::Transformed(const glm::mat4& matrix) const {
    if (IsEmpty()) {
        return *this;
    }
    const glm::vec3 centre = glm::vec3(matrix * glm::vec4(Centre(), 1.0f));
    const glm::vec3 half = 0.5f * Extent();
    glm::vec3 reach{0.0f};
    for (int axis = 0; axis < 3; ++axis) {
        // A quarter turn about z sends x to y and y to -x, so a half extent of (2, 1, 0) reaches
        // (1, 2, 0).
        reach += glm::abs(glm::vec3(matrix[axis])) * half[axis];
    }
    return {centre - reach, centre + reach};
}

// Gribb and Hartmann: each plane is the last row plus or minus another row of the matrix.
Frustum::Frustum(const glm::mat4& m) {
    // glm stores columns; after transposing, t[i] is row i.
    const glm::mat4 t = glm::transpose(m);
    for (int row = 0; row < 3; ++row) {
        // A point is inside when -w <= x <= w, that is w + x >= 0 and w - x >= 0, and likewise for
        // y and z. The planes are not normalised, so only the sign of a distance has meaning.
        _planes[2 * row] = t[3] + t[row];
        _planes[2 * row + 1] = t[3] - t[row];
    }
}

bool Frustum::Sees(const Bounds& box) const {
    if (box.IsEmpty()) {
        return false;
    }
    for (const glm::vec4& plane : _planes) {
        // The box's corner furthest along the plane's normal.
        const glm::vec3 corner{plane.x >= 0 ? box.max.x : box.min.x, plane.y >= 0 ? box.max.y : box.min.y,
                               plane.z >= 0 ? box.max.z : box.min.z};
        // If even this corner is outside, the whole box is. For the plane x + 5 >= 0, a box from x
        // = -8 to -6 gives -6 + 5 = -1 and is rejected.
        if (glm::dot(glm::vec3(plane), corner) + plane.w < 0) {
            return false;
        }
    }
    // A box near a corner of the volume can pass every plane and still be outside; the test errs
    // towards drawing.
    return true;
}

GpuMesh UploadMesh(std::vector<DrawVertex> vertices, std::vector<std::uint32_t> indices) {
    GpuMesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vertexBuffer);
    glGenBuffers(1, &mesh.indexBuffer);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DrawVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is part of the vertex array's state, so the array must be bound
    // here and is unbound only after the layout is set.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    Attach(Position, 3, GL_FLOAT, offsetof(DrawVertex, position));
    Attach(Normal, 3, GL_FLOAT, offsetof(DrawVertex, normal));
    Attach(Uv, 2, GL_FLOAT, offsetof(DrawVertex, uv));
    Attach(Color, 4, GL_FLOAT, offsetof(DrawVertex, color));
    // Not normalised: joint index 7 reaches the shader as 7.0.
    Attach(Joints, 4, GL_UNSIGNED_BYTE, offsetof(DrawVertex, joints));
    Attach(Weights, 4, GL_FLOAT, offsetof(DrawVertex, weights));
    glBindVertexArray(0);
    mesh.indexCount = static_cast<int>(indices.size());
    for (const DrawVertex& v : vertices) {
        mesh.bounds.Add(v.position);
    }
    // Moved last, since the upload, the index count and the bounds read the vectors first.
    mesh.vertices = std::move(vertices);
    mesh.indices = std::move(indices);
    return mesh;
}

void ReleaseMesh(GpuMesh& mesh) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vertexBuffer);
    glDeleteBuffers(1, &mesh.indexBuffer);
    // Clears the names as well, so a second release deletes only name 0, which GL ignores. A copy
    // of the mesh would still hold the deleted names.
    mesh = {};
}

}  // namespace frontend
