/*
 * Checks two pieces of box arithmetic without opening a window or drawing anything. One test asks
 * a view volume which boxes it sees, from well inside to wholly outside and empty. The other
 * transforms a box and checks that the result holds every turned corner without being larger than
 * needed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "frontend/GpuMesh.h"

namespace frontend {
namespace {

TEST(Frustum, LeavesOutOnlyBoxesWhollyOutsideTheView) {
    // From the origin along -z, 90 degrees wide, 0.1 to 100 m.
    const Frustum view(glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 100.0f));
    // At 90 degrees the view is as wide to each side as it is deep, so at z = -11 its left edge is
    // x = -11. A box ending at x = -12 is out, while one spanning -12 to -9 crosses the edge.
    struct Case {
        const char* name;
        Bounds box;
        bool seen;
    } cases[] = {
        {"ahead", {{-1, -1, -11}, {1, 1, -9}}, true},
        {"behind", {{-1, -1, 9}, {1, 1, 11}}, false},
        {"beyond the far plane", {{-1, -1, -120}, {1, 1, -101}}, false},
        {"left of the view", {{-30, -1, -11}, {-12, 1, -9}}, false},
        {"across the left edge", {{-12, -1, -11}, {-9, 1, -9}}, true},
        {"around the camera", {{-5, -5, -5}, {5, 5, 5}}, true},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(view.Sees(c.box), c.seen);
    }
}

TEST(Bounds, TransformedBoxHoldsEveryCornerOfTheTurnedScaledBox) {
    const Bounds unit{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    // glm multiplies on the right, so the box is scaled first, then turned, then moved.
    const glm::mat4 m = glm::scale(
        glm::rotate(glm::translate(glm::mat4(1.0f), {3, 0, 0}), glm::radians(45.0f), {0, 1, 0}), {2, 1, 1});
    const Bounds moved = unit.Transformed(m);
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the corner number pick the sign of x, y and z, so 0 to 7 visits all
        // eight corners.
        const glm::vec3 local{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                              corner & 4 ? 0.5f : -0.5f};
        const glm::vec3 world = glm::vec3(m * glm::vec4(local, 1.0f));
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(world, moved.min - 1e-4f)) &&
                    glm::all(glm::lessThanEqual(world, moved.max + 1e-4f)))
            << "corner " << corner;
    }
    // Scaled half sizes are 1 in x and 0.5 in z. Turned by 45 degrees they reach (1 + 0.5) * 0.707
    // = 1.06 to each side, so the full width is 2.12.
    EXPECT_NEAR(moved.Extent().x, 3.0f * std::sqrt(0.5f), 1e-4f) << "no wider than the turned box";
}

}  // namespace
}  // namespace frontend
