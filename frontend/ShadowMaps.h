#pragma once

#include <cstdint>
#include <glm/glm.hpp>

namespace frontend {

// The sun's depth maps. The scenery's map is drawn only when the light's box moves or the scenery
// changes; each frame it is copied into the frame's map under the casters that move. Needs a current
// GL context for its whole life.
class ShadowMaps {
public:
    static constexpr int Size = 1024;  // texels along each side

    ShadowMaps();
    ShadowMaps(const ShadowMaps&) = delete;
    ShadowMaps& operator=(const ShadowMaps&) = delete;
    ~ShadowMaps();

    // True when the scenery's map does not show this box and this version of the scenery.
    bool SceneryIsStale(const glm::mat4& lightViewProjection, std::uint64_t sceneryVersion) const;
    // Binds and clears the scenery's map for drawing, and remembers what it will show.
    void BeginScenery(const glm::mat4& lightViewProjection, std::uint64_t sceneryVersion);
    // Binds the frame's map holding the scenery's depth, for the moving casters; with none, the
    // scenery's map serves the frame as it is.
    void BeginMoving(bool anyMoving);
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

    Target _scenery, _moving;
    unsigned _frameTexture = 0;
    bool _sceneryShown = false;
    glm::mat4 _sceneryBox{0.0f};
    std::uint64_t _sceneryVersion = 0;
};

}  // namespace frontend
