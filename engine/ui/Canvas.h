#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

// The root of a widget tree. Screen-space canvases cover the screen and are drawn and hit-tested
// in sort order; a world-space canvas (an avatar's overhead labels) is placed by its transform and
// drawn by the renderer in the scene, never hit-tested. Widgets are laid out in canvas units; with
// ScaleWithScreenSize one canvas unit is one pixel of the reference resolution.
class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpace, WorldSpace };
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    RenderMode renderMode = RenderMode::ScreenSpace;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.5f;  // 0 follows the screen's width, 1 its height, in between a blend
    float constantScale = 1.0f;       // pixels per unit with ConstantPixelSize
    int sortOrder = 0;                // higher draws later, on top

    void Configure(const nlohmann::json& properties) override;

    // The window reports its size in pixels; until then the canvas assumes the reference resolution.
    void SetScreenSize(glm::vec2 pixels) { _screenSize = pixels; }
    glm::vec2 ScreenSize() const { return _screenSize ? *_screenSize : referenceResolution; }
    // Screen pixels per canvas unit: 1 for a world-space canvas, the root's for a nested one.
    float ScaleFactor() const;
    glm::vec2 Size() const;  // the screen in canvas units

    bool IsRoot() const;    // no canvas above it: it sets the rectangle of its tree
    Rect RootRect() const;  // the rectangle its children lay out in, in canvas units

private:
    std::optional<glm::vec2> _screenSize;
};

// The canvas at the top of the object's tree (the object's own when it is a root canvas).
Canvas* RootCanvasOf(const GameObject& object);

// The active root screen-space canvases, back to front: by sort order, then by creation.
std::vector<Canvas*> CanvasesInDrawOrder(const Application& app);
// Tells every canvas the window's size in pixels.
void SetScreenSize(const Application& app, glm::vec2 pixels);

}  // namespace engine
