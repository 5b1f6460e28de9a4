#pragma once

#include <glm/glm.hpp>
#include <string>

#include "frontend/ShaderProgram.h"

namespace engine {
class Application;
}

namespace frontend {

// How the scene's edges are smoothed: not at all, by several samples per pixel, or by a pass over
// the finished picture that blends along the edges it finds (cheaper where pixels are shaded on the
// processor).
enum class AntiAliasing : int {
    Off = 0,
    Edges = 1,
    Samples2 = 2,
    Samples4 = 4,
};

// The player's choice: the mode's number in the preferences under this key. Without one, four
// samples where a graphics processor draws, and none on a renderer that shades on the processor,
// where any form costs a third of the frame or more. Needs a current GL context.
constexpr const char* AntiAliasingKey = "AntiAliasing";
bool DrawsOnTheProcessor();
AntiAliasing DefaultAntiAliasing();
AntiAliasing ChosenAntiAliasing(engine::Application& app);

// Where the scene is drawn before the UI: straight into the window, or into an offscreen picture
// that is then smoothed into the window. The UI is drawn after, sharp. Needs a current GL context for
// its whole life.
class SceneTarget {
public:
    SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;
    ~SceneTarget();

    bool IsValid() const { return _edges.IsValid(); }
    const std::string& Error() const { return _edges.Error(); }

    // Binds the framebuffer the scene draws into this frame, made again when the mode or size change.
    void Begin(AntiAliasing mode, glm::ivec2 size);
    // The scene's picture into the window's framebuffer, which stays bound.
    void Finish();

private:
    void Make(AntiAliasing mode, glm::ivec2 size);
    void Release();

    ShaderProgram _edges;
    int _uPicture;
    AntiAliasing _wanted = AntiAliasing::Off;  // asked for
    AntiAliasing _mode = AntiAliasing::Off;    // built
    glm::ivec2 _size{0};
    unsigned _framebuffer = 0;
    unsigned _colour = 0;  // a renderbuffer with samples, or a texture for the edge pass
    unsigned _depth = 0;
    unsigned _triangle = 0;  // an empty vertex array: the pass's triangle comes from the vertex's index
};

}  // namespace frontend
