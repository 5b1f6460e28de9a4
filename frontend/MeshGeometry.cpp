/*
 * Builds vertex and index lists for the basic solids on the CPU, without touching the graphics
 * API. Flat faces go through AddQuad and AddDisc, which append to a mesh and offset their indices
 * by the vertices already in it. Round solids first list a profile of rings, which Revolve sweeps
 * around y into a new mesh, so discs can only be added after it. Revolve winds its triangles
 * outward only if the profile runs from the bottom up.
 */
#include "frontend/MeshGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace frontend {

namespace {

constexpr float Tau = 2.0f * std::numbers::pi_v<float>;

void AddQuad(MeshGeometry& g, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
    // Corners are not shared between quads, so each face keeps its own flat normal. A second quad
    // starts at base 4 and gets indices 4, 5, 6, 4, 6, 7.
    const auto base = static_cast<std::uint32_t>(g.vertices.size());
    for (const glm::vec3& p : {a, b, c, d}) {
        g.vertices.push_back({p, normal});
    }
    g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Rings of a surface of revolution around y, from the bottom up; each ring is (radius, y, normal
// in the r-y plane). The seam repeats its first column so normals stay per vertex.
MeshGeometry Revolve(const std::vector<glm::vec4>& rings, int segments) {
    MeshGeometry g;
    for (const glm::vec4& ring : rings) {
        for (int s = 0; s <= segments; ++s) {
            const float angle = Tau * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::cos(angle);
            const float sz = std::sin(angle);
            const glm::vec3 position{ring.x * cx, ring.y, ring.x * sz};
            const glm::vec3 normal{ring.z * cx, ring.w, ring.z * sz};
            // Normalising a zero vector would give NaN, so a zero normal is kept as it is.
            g.vertices.push_back({position, glm::length(normal) > 0 ? glm::normalize(normal) : normal});
        }
    }
    const auto columns = static_cast<std::uint32_t>(segments + 1);
    // Adding 1 on the left keeps an empty profile from wrapping the unsigned size. With 24
    // segments a ring has 25 columns, so ring 1 starts at vertex 25 and joins ring 2 at 50.
    for (std::uint32_t r = 0; r + 1 < rings.size(); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t lower = r * columns + s;
            const std::uint32_t upper = lower + columns;
            g.indices.insert(g.indices.end(), {lower, upper, lower + 1, lower + 1, upper, upper + 1});
        }
    }
    return g;
}

// Half a sphere of the given radius centred at y = centre, rings from the equator to the pole.
void AddCapRings(std::vector<glm::vec4>& rings, float radius, float centre, int capRings, bool top) {
    for (int i = 0; i <= capRings; ++i) {
        // The bottom cap counts down from its pole to the equator and the top cap up from the
        // equator to its pole, so both run upward in y as Revolve needs.
        const float t = static_cast<float>(top ? i : capRings - i) / static_cast<float>(capRings);
        const float polar = t * std::numbers::pi_v<float> * 0.5f;  // 0 at the equator
        const float r = std::cos(polar);
        const float y = top ? std::sin(polar) : -std::sin(polar);
        rings.push_back({radius * r, centre + radius * y, r, y});
    }
}

void AddDisc(MeshGeometry& g, float y, int segments, bool facingUp) {
    const auto centre = static_cast<std::uint32_t>(g.vertices.size());
    const glm::vec3 normal{0, facingUp ? 1.0f : -1.0f, 0};
    g.vertices.push_back({{0, y, 0}, normal});
    for (int s = 0; s <= segments; ++s) {
        const float angle = Tau * static_cast<float>(s) / static_cast<float>(segments);
        g.vertices.push_back({{0.5f * std::cos(angle), y, 0.5f * std::sin(angle)}, normal});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        const std::uint32_t a = centre + 1 + s;
        // The angle grows from x towards z, so the rim order must swap for the triangles to face
        // up.
        if (facingUp) {
            g.indices.insert(g.indices.end(), {centre, a + 1, a});
        } else {
            g.indices.insert(g.indices.end(), {centre, a, a + 1});
        }
    }
}

}  // namespace

MeshGeometry BoxGeometry() {
    MeshGeometry g;
    constexpr float h = 0.5f;
    AddQuad(g, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    AddQuad(g, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    AddQuad(g, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    AddQuad(g, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    AddQuad(g, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    AddQuad(g, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    return g;
}

MeshGeometry SphereGeometry(int segments, int rings) {
    std::vector<glm::vec4> profile;
    for (int i = 0; i <= rings; ++i) {
        const float polar =
            std::numbers::pi_v<float> * (static_cast<float>(i) / static_cast<float>(rings) - 0.5f);
        const float r = std::cos(polar);
        const float y = std::sin(polar);
        profile.push_back({0.5f * r, 0.5f * y, r, y});
    }
    return Revolve(profile, segments);
}

MeshGeometry CylinderGeometry(int segments) {
    // The wall's normals are horizontal; the discs bring their own rim vertices, which keeps the
    // edge sharp.
    MeshGeometry g = Revolve({{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}}, segments);
    AddDisc(g, 0.5f, segments, true);
    AddDisc(g, -0.5f, segments, false);
    return g;
}

MeshGeometry QuadGeometry() {
    MeshGeometry g;
    constexpr float h = 0.5f;
    // The same square is wound both ways, so one side survives back-face culling from either
    // direction.
    AddQuad(g, {-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}, {0, 0, -1});
    AddQuad(g, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, {-h, -h, 0}, {0, 0, 1});
    return g;
}

MeshGeometry CapsuleGeometry(float height, int segments, int capRings) {
    // Heights below 1 count as 1, a plain sphere. Height 3 leaves 2 of straight wall: the equators
    // sit at y = -1 and 1, and Revolve's band between them forms the wall.
    const float straight = std::max(height, 1.0f) - 1.0f;
    std::vector<glm::vec4> profile;
    AddCapRings(profile, 0.5f, -0.5f * straight, capRings, false);
    AddCapRings(profile, 0.5f, 0.5f * straight, capRings, true);
    return Revolve(profile, segments);
}

MeshGeometry SkyDomeGeometry(int segments) {
    constexpr float Elevations[] = {-20, -10, -5, -2, 0, 1, 2.5f, 5, 8, 12, 18, 26, 36, 50, 68, 90};
    std::vector<glm::vec4> profile;
    for (float degrees : Elevations) {
        const float elevation = degrees * std::numbers::pi_v<float> / 180.0f;
        const float r = std::cos(elevation);
        const float y = std::sin(elevation);
        // Only the normals turn inward; the triangles stay wound outward, so the dome must be
        // drawn without back-face culling.
        profile.push_back({r, y, -r, -y});  // normals face the centre
    }
    return Revolve(profile, segments);
}

}  // namespace frontend
