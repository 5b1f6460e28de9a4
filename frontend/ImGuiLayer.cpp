/*
 * Runs one Dear ImGui context for a window, from loading its fonts to drawing its lists. The
 * constructor creates the context, fills its font atlas and starts both back ends and the drawer.
 * After that ProcessEvent passes events in, NewFrame opens a frame and Render closes and draws it,
 * so UI calls belong between those two. ImGui's current context is global, which is why each of
 * these steps selects its own first.
 */
#include "frontend/ImGuiLayer.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <optional>
#include <string>

#include "frontend/FontLocator.h"
#include "frontend/UiDrawer.h"
#include "frontend/Window.h"

namespace frontend {

namespace {

constexpr float FontPixels = 32.0f;  // one atlas size, drawn smaller or larger

// Latin and Cyrillic (as ImGui's Cyrillic set), the general punctuation the texts use (the ellipsis,
// dashes), and the star of the rating prompt's pictures. Kept for the life of the atlas, which reads
// it when it is built.
constexpr ImWchar GlyphRanges[] = {0x0020, 0x00FF, 0x0400, 0x052F, 0x2000, 0x206F, 0x2605,
                                   0x2606, 0x2DE0, 0x2DFF, 0xA640, 0xA69F, 0};

ImFont* LoadFace(ImGuiIO& io, const std::optional<FontFace>& face, float pixelsPerPoint) {
    if (!face) {
        return nullptr;
    }
    ImFontConfig config;
    config.OversampleH = 2;
    ImFont* font =
        io.Fonts->AddFontFromFileTTF(face->file.c_str(), FontPixels * pixelsPerPoint, &config, GlyphRanges);
    if (font != nullptr) {
        font->Scale = 1.0f / pixelsPerPoint;
    }
    return font;
}

// The regular face decides the report and stands in for a missing bold or italic, so it is settled
// first and is never left null by a failed search.
UiFonts LoadFonts(ImGuiIO& io, float pixelsPerPoint, FontReport& report) {
    UiFonts fonts;
    const auto regular = FindFontFace("regular");
    fonts.regular = LoadFace(io, regular, pixelsPerPoint);
    // Null both when no face was found and when its file could not be loaded. In the other branch
    // the face therefore exists and can be dereferenced.
    if (fonts.regular == nullptr) {
        fonts.regular = io.Fonts->AddFontDefault();
        report.systemFace = false;
        report.line =
            "No installed font has Latin and Cyrillic letters (install fonts-dejavu-core); "
            "texts use the built-in font, which shows only Latin.";
    } else {
        report.systemFace = true;
        report.line = "UI font: " + regular->family + " (" + regular->file + ")";
    }
    fonts.bold = LoadFace(io, FindFontFace("bold"), pixelsPerPoint);
    fonts.italic = LoadFace(io, FindFontFace("italic"), pixelsPerPoint);
    fonts.bold = fonts.bold ? fonts.bold : fonts.regular;
    fonts.italic = fonts.italic ? fonts.italic : fonts.regular;
    return fonts;
}

}  // namespace

ImGuiLayer::ImGuiLayer(Window& window) : _window(window) {
    IMGUI_CHECKVERSION();
    // Creating a layer while another is in use must not switch contexts under it, so the earlier
    // one is put back at the end.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    _context = ImGui::CreateContext();
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini beside the player's working folder
    io.LogFilename = nullptr;
    // Fonts go in before the first frame, because the atlas is built from the faces it holds by
    // then. The pointers in _fonts belong to that atlas and die with the context.
    _fonts = LoadFonts(io, window.PixelsPerPoint(), _fontReport);
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window.Handle(), window.GlContext());
    ImGui_ImplOpenGL3_Init("#version 330 core");
    _drawer = std::make_unique<UiDrawer>();
    if (previous != nullptr) {
        ImGui::SetCurrentContext(previous);
    }
}

ImGuiLayer::~ImGuiLayer() {
    // The back ends keep their state in the current context, so it must be this one, and they must
    // shut down before it is destroyed. The GL context must still be current too, as GL objects
    // are deleted.
    MakeCurrent();
    _drawer.reset();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(_context);
}

// Leaves this layer's context current afterwards; only the constructor restores the previous one.
void ImGuiLayer::MakeCurrent() const {
    ImGui::SetCurrentContext(_context);
}

void ImGuiLayer::ProcessEvent(const SDL_Event& event) {
    MakeCurrent();
    ImGui_ImplSDL2_ProcessEvent(&event);
}

void ImGuiLayer::NewFrame() {
    MakeCurrent();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void ImGuiLayer::Render() {
    MakeCurrent();
    // Ends the frame and builds the draw data that both branches read.
    ImGui::Render();
    if (_drawer->IsValid()) {
        _drawer->Draw(*ImGui::GetDrawData());
    } else {
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());  // slower, but the UI shows
    }
}

}  // namespace frontend
