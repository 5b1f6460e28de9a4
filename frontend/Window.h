#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <variant>

struct SDL_Window;

namespace frontend {

struct WindowOptions {
    std::string title = "Social Game";
    int width = 1280;  // in screen points
    int height = 720;
    bool vsync = true;
    bool resizable = true;
};

// A desktop window with an OpenGL 3.3 core context made current on the calling thread. Owns its
// share of SDL's video subsystem, so several windows (and several Window objects in tests) may
// come and go in one process.
class Window {
public:
    // Either the window, or a sentence saying why there is none (no display, no GL 3.3), so the
    // caller can say so and run headless.
    static std::variant<std::unique_ptr<Window>, std::string> Open(const WindowOptions& options);

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    SDL_Window* Handle() const { return _window; }
    void* GlContext() const { return _glContext; }

    glm::ivec2 Size() const;          // screen points; input and UI coordinates
    glm::ivec2 DrawableSize() const;  // framebuffer pixels; larger on high-DPI screens
    float PixelsPerPoint() const;
    int RefreshRate() const;  // Hz of the display the window is on; 60 when unknown
    bool HasVsync() const { return _hasVsync; }

    void Swap();

private:
    Window(SDL_Window* window, void* glContext, bool hasVsync);

    SDL_Window* _window;
    void* _glContext;
    bool _hasVsync;
};

// Why no window can be opened on this machine, or empty when a display seems available.
std::string MissingDisplayReason();

}  // namespace frontend
