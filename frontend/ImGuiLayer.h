#pragma once

#include <memory>
#include <string>

union SDL_Event;
struct ImGuiContext;
struct ImFont;

namespace frontend {

class UiDrawer;
class Window;

// The faces the UI draws its text with; bold and italic fall back to the regular face.
struct UiFonts {
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;
    ImFont* italic = nullptr;
};

// Which face the text is drawn with, or why the built-in one is used: one line for the log.
struct FontReport {
    bool systemFace = false;
    std::string line;
};

// A Dear ImGui context bound to one window, with the SDL2 back end and the OpenGL3 one's font
// texture; its lists are drawn by our UiDrawer. Every call makes its own context current first, so
// several layers can live in one process (one per window).
class ImGuiLayer {
public:
    explicit ImGuiLayer(Window& window);
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;
    ~ImGuiLayer();

    void ProcessEvent(const SDL_Event& event);
    void NewFrame();
    void Render();  // into the current framebuffer; call after the scene is drawn

    // Loaded at one size; drawing asks for any other.
    const UiFonts& Fonts() const { return _fonts; }
    const FontReport& GetFontReport() const { return _fontReport; }

private:
    void MakeCurrent() const;

    Window& _window;
    ImGuiContext* _context = nullptr;
    std::unique_ptr<UiDrawer> _drawer;
    UiFonts _fonts;
    FontReport _fontReport;
};

}  // namespace frontend
