#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "frontend/ImGuiLayer.h"
#include "frontend/SpriteTextures.h"

struct ImDrawList;

namespace engine {
class Application;
class Canvas;
}  // namespace engine

namespace frontend {

struct CameraView;
class UiPointer;

// Draws the engine's UI model with ImGui's draw lists. Screen-space canvases cover the window in
// their sort order; world-space canvases (the overhead title, emoji and icons of an avatar) are
// drawn over the scene at their object's projected position, facing the camera, far ones first.
// A world-space canvas is sized in world units by its object's scale: 200 canvas units at scale
// 0.01 are two metres. Needs a current GL context (sprite pictures become textures).
class UiRenderer {
public:
    explicit UiRenderer(const UiFonts& fonts) : _fonts(fonts) {}

    // screenSize in screen points, the units of ImGui and of the pointer. Tells the canvases the
    // size first, so the layout follows the window.
    void DrawScreenCanvases(engine::Application& app, ImDrawList& list, glm::vec2 screenSize,
                            const UiPointer* pointer);
    void DrawWorldCanvases(engine::Application& app, ImDrawList& list, const CameraView& view,
                           glm::vec2 screenSize);

private:
    struct WorldCanvas {
        engine::Canvas* canvas;
        glm::vec2 origin;
        float scale;
        float depth;
    };

    UiFonts _fonts;
    SpriteTextures _textures;
    std::vector<WorldCanvas> _world;
};

}  // namespace frontend
