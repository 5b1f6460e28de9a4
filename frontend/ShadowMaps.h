#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "frontend/GpuMesh.h"

namespace frontend {

// The sun's depth maps. The scenery's map is drawn only when the light's box moves or the scenery
// changes; each frame the frame's map gets the scenery's depth back where the last frame's moving
// casters stood, and then the moving casters. Needs a current GL context for its whole life.
class ShadowMaps {
public:
    static constexpr int Size = 1024;  // texels along each side

    // Texels of a map, from min up to but not including max.
    struct TexelRect {
        glm::ivec2 min{0};
        glm::ivec2 max{0};
        bool IsEmpty() const { return max.x <= min.x || max.y <= min.y; }
    };
    // The texels a box may cover in a map of this light's box, with a texel of room for the filter.
    static TexelRect Footprint(const glm::mat4& lightViewProjection, const Bounds& box);

    ShadowMaps();
    ShadowMaps(const ShadowMaps&) = delete;
    ShadowMaps& operator=(const ShadowMaps&) = delete;
    ~ShadowMaps();

    // True when the scenery's map does not show this box and this version of the scenery.
    bool SceneryIsStale(const glm::mat4& lightViewProjection, std::uint64_t sceneryVersion) const;
    // Binds and clears the scenery's map for drawing, and remembers what it will show.
    void BeginScenery(const glm::mat4& lightViewProjection, std::uint64_t sceneryVersion);
    // Binds the frame's map holding the scenery's depth, for the moving casters, which will cover
    // these texels; with none, the scenery's map serves the frame as it is.
    void BeginMoving(const std::vector<TexelRect>& casters);
    // Back to the window's framebuffer; the caller binds another and sets its viewport.
    void End() const;
    // The map the frame samples, after BeginMoving.
    unsigned Texture() const { return _frameTexture; }

private:
    struct Target {
        unsigned framebuffer = 0;
        unsigned texture = 0;
    };
    static Target MakeTarget();
    void Bind(const Target& target) const;

    void CopyScenery(const TexelRect& rect) const;

    Target _scenery, _moving;
    unsigned _frameTexture = 0;
    std::uint64_t _sceneryDraws = 0;       // how often the scenery's map was drawn
    std::uint64_t _movingDraws = 0;        // the drawing of it the frame's map holds; 0: none
    std::vector<TexelRect> _castersShown;  // where the frame's map holds moving casters
    bool _sceneryShown = false;
    glm::mat4 _sceneryBox{0.0f};
    std::uint64_t _sceneryVersion = 0;
};

}  // namespace frontend
