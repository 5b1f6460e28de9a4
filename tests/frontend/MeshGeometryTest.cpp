/*
 * Builds each basic shape on the processor and checks its vertices and triangles as plain numbers,
 * with no window. A table pairs each builder with the half size it should fill, and one loop runs
 * the same checks on all of them: unit normals, extents, and a winding that agrees with the
 * normals.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "frontend/MeshGeometry.h"

namespace frontend {
namespace {

struct ShapeCase {
    std::string name;
    std::function<MeshGeometry()> build;
    glm::vec3 halfExtents;
};

// Culling keeps only triangles that face the camera, so a triangle wound inwards would vanish.
TEST(MeshGeometry, TrianglesFaceOutwardWithUnitNormalsInsideTheirBounds) {
    // A capsule's argument is its height for a width of 1, so 2 gives a half height of 1. At 0.5
    // the half height is still 0.5, since the two round ends alone are already 1 high.
    const std::vector<ShapeCase> cases{
        {"box", [] { return BoxGeometry(); }, {0.5f, 0.5f, 0.5f}},
        {"sphere", [] { return SphereGeometry(); }, {0.5f, 0.5f, 0.5f}},
        {"cylinder", [] { return CylinderGeometry(); }, {0.5f, 0.5f, 0.5f}},
        {"quad", [] { return QuadGeometry(); }, {0.5f, 0.5f, 0.0f}},
        {"capsule 2:1", [] { return CapsuleGeometry(2.0f); }, {0.5f, 1.0f, 0.5f}},
        {"capsule shorter than wide", [] { return CapsuleGeometry(0.5f); }, {0.5f, 0.5f, 0.5f}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshGeometry g = c.build();
        ASSERT_FALSE(g.indices.empty());
        ASSERT_EQ(g.indices.size() % 3, 0u);
        // Starts far outside any shape here, so the first vertex replaces both limits.
        glm::vec3 lo(1e9f);
        glm::vec3 hi(-1e9f);
        for (const MeshVertex& v : g.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        EXPECT_NEAR(hi.y, c.halfExtents.y, 1e-4f);
        EXPECT_NEAR(lo.y, -c.halfExtents.y, 1e-4f);
        EXPECT_NEAR(hi.x, c.halfExtents.x, 1e-4f);
        int inward = 0;
        for (std::size_t i = 0; i < g.indices.size(); i += 3) {
            const MeshVertex& a = g.vertices.at(g.indices[i]);
            const MeshVertex& b = g.vertices.at(g.indices[i + 1]);
            const MeshVertex& d = g.vertices.at(g.indices[i + 2]);
            // The cross product points to the side from which a, b, d run anticlockwise, and its
            // length is twice the triangle's area.
            const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            if (glm::length(face) < 1e-9f) {
                // Without this skip their near-zero product could fall under the <= 0 test below
                // and count as inward.
                continue;  // the poles of a sphere close with zero-area triangles
            }
            if (glm::dot(face, a.normal + b.normal + d.normal) <= 0.0f) {
                ++inward;
            }
        }
        EXPECT_EQ(inward, 0) << "triangles wound against their normals";
    }
}

}  // namespace
}  // namespace frontend
