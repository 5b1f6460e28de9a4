#include "frontend/ImGuiLayer.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <filesystem>

#include "frontend/Window.h"

namespace frontend {

namespace {

// A system font with Latin and Cyrillic glyphs when one is installed; ImGui's built-in one otherwise.
constexpr const char* FontCandidates[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
};
constexpr float FontPixels = 32.0f;  // drawn smaller or larger from this one atlas

ImFont* LoadFont(ImGuiIO& io, float pixelsPerPoint) {
    ImFontConfig config;
    config.OversampleH = 2;
    for (const char* path : FontCandidates) {
        std::error_code error;
        if (std::filesystem::exists(path, error)) {
            if (ImFont* font = io.Fonts->AddFontFromFileTTF(path, FontPixels * pixelsPerPoint, &config,
                                                            io.Fonts->GetGlyphRangesCyrillic())) {
                font->Scale = 1.0f / pixelsPerPoint;
                return font;
            }
        }
    }
    return io.Fonts->AddFontDefault();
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
    _font = LoadFont(io, window.PixelsPerPoint());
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

bool ImGuiLayer::WantsKeyboard() const {
    MakeCurrent();
    return ImGui::GetIO().WantTextInput;
}

}  // namespace frontend
