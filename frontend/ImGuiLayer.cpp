#include "frontend/ImGuiLayer.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <filesystem>

#include "frontend/Window.h"

namespace frontend {

namespace {

// System fonts with Latin and Cyrillic glyphs where installed; ImGui's built-in one otherwise.
constexpr const char* FontFolders[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/"};
constexpr float FontPixels = 32.0f;  // one atlas size, drawn smaller or larger

ImFont* LoadFace(ImGuiIO& io, const char* fileName, float pixelsPerPoint) {
    for (const char* folder : FontFolders) {
        const std::filesystem::path path = std::filesystem::path(folder) / fileName;
        std::error_code error;
        if (!std::filesystem::exists(path, error)) {
            continue;
        }
        ImFontConfig config;
        config.OversampleH = 2;
        if (ImFont* font = io.Fonts->AddFontFromFileTTF(path.c_str(), FontPixels * pixelsPerPoint, &config,
                                                        io.Fonts->GetGlyphRangesCyrillic())) {
            font->Scale = 1.0f / pixelsPerPoint;
            return font;
        }
    }
    return nullptr;
}

UiFonts LoadFonts(ImGuiIO& io, float pixelsPerPoint) {
    UiFonts fonts;
    fonts.regular = LoadFace(io, "DejaVuSans.ttf", pixelsPerPoint);
    if (fonts.regular == nullptr) {
        fonts.regular = io.Fonts->AddFontDefault();
    }
    fonts.bold = LoadFace(io, "DejaVuSans-Bold.ttf", pixelsPerPoint);
    fonts.italic = LoadFace(io, "DejaVuSans-Oblique.ttf", pixelsPerPoint);
    fonts.bold = fonts.bold ? fonts.bold : fonts.regular;
    fonts.italic = fonts.italic ? fonts.italic : fonts.regular;
    return fonts;
}

}  // namespace

ImGuiLayer::ImGuiLayer(Window& window) : _window(window) {
    IMGUI_CHECKVERSION();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    _context = ImGui::CreateContext();
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini beside the player's working folder
    io.LogFilename = nullptr;
    _fonts = LoadFonts(io, window.PixelsPerPoint());
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window.Handle(), window.GlContext());
    ImGui_ImplOpenGL3_Init("#version 330 core");
    if (previous != nullptr) {
        ImGui::SetCurrentContext(previous);
    }
}

ImGuiLayer::~ImGuiLayer() {
    MakeCurrent();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(_context);
}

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
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace frontend
