/*
 * Opens an SDL window with an OpenGL 3.3 core context and answers size and refresh questions about
 * it. Open checks for a display, starts SDL's subsystems, then creates the window, the context and
 * the swap interval; a failure on the way undoes what was already built and comes back as text.
 * The constructor only stores finished handles, which the destructor releases in reverse order.
 */
#include "frontend/Window.h"

#include <SDL.h>
#include <cstdlib>

namespace frontend {

namespace {

std::string SdlError(const std::string& what) {
    return what + ": " + SDL_GetError();
}

void RequestCoreContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

}  // namespace

std::string MissingDisplayReason() {
#if defined(__linux__)
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as missing, and one usable variable of the two is
    // enough to go on.
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) {
        return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
#endif
    return {};
}

std::variant<std::unique_ptr<Window>, std::string> Window::Open(const WindowOptions& options) {
    if (std::string reason = MissingDisplayReason(); !reason.empty()) {
        return reason;
    }
    // SDL counts these starts, so each successful one needs exactly one matching quit: in the
    // failure branches below or in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return SdlError("the video system did not start");
    }
    // SDL reads these attributes while it creates the window and context, so they must be set
    // before both.
    RequestCoreContext();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (window == nullptr) {
        // The text is built before the cleanup, whose SDL calls could replace the pending error.
        std::string reason = SdlError("no window could be created");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return reason;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        std::string reason = SdlError("no OpenGL 3.3 core context");
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return reason;
    }
    SDL_GL_MakeCurrent(window, context);
    // Adaptive vsync first, then plain; without either the loop paces itself.
    bool vsync = false;
    if (options.vsync) {
        vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    return std::unique_ptr<Window>(new Window(window, context, vsync));
}

Window::Window(SDL_Window* window, void* glContext, bool hasVsync)
    : _window(window), _glContext(glContext), _hasVsync(hasVsync) {}

Window::~Window() {
    SDL_GL_MakeCurrent(_window, nullptr);
    SDL_GL_DeleteContext(_glContext);
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 Window::Size() const {
    glm::ivec2 size;
    SDL_GetWindowSize(_window, &size.x, &size.y);
    return size;
}

glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 size;
    SDL_GL_GetDrawableSize(_window, &size.x, &size.y);
    return size;
}

float Window::PixelsPerPoint() const {
    const glm::ivec2 points = Size();
    // 2560 pixels over 1280 points give 2.0; a window of zero width gives 1.0 instead of a
    // division by zero.
    return points.x > 0 ? static_cast<float>(DrawableSize().x) / static_cast<float>(points.x) : 1.0f;
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(_window);
    // SDL reports 0 for an unspecified rate. Falling through to 60 keeps the result positive for
    // callers that divide by it, as WindowLoop::Pace does.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60;
}

void Window::Swap() {
    SDL_GL_SwapWindow(_window);
}

}  // namespace frontend
