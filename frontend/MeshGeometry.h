#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace frontend {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

// Triangles of one solid, counter-clockwise seen from outside in a right-handed frame.
struct MeshGeometry {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Unit solids centred on the origin, one unit across on every axis: scaled by the renderer to a
// mesh's size. Cylinders and capsules stand along y; the quad lies in the xy plane facing -z, both
// sides drawn.
MeshGeometry BoxGeometry();
MeshGeometry SphereGeometry(int segments = 24, int rings = 16);
MeshGeometry CylinderGeometry(int segments = 24);
MeshGeometry QuadGeometry();
// A capsule of diameter 1 and the given total height (>= 1), so its caps stay round when it is
// scaled evenly by its diameter.
MeshGeometry CapsuleGeometry(float height, int segments = 24, int capRings = 8);
// A sphere of radius 1 with normals facing its centre, from 20° below the horizon (where a sky has
// reached its ground colour) to the zenith, its rings close together near the horizon where a sky's
// colours change fastest.
MeshGeometry SkyDomeGeometry(int segments = 24);

}  // namespace frontend
