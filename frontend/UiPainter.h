#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/Rect.h"
#include "frontend/ImGuiLayer.h"
#include "frontend/TextLayout.h"

struct ImDrawList;

namespace engine {
class ContentLibrary;
class Image;
class InputField;
class Selectable;
class Slider;
class Text;
class Toggle;
struct UiNode;
}  // namespace engine

namespace frontend {

class SpriteTextures;
class UiPointer;

// How a canvas's units land on the screen: screen point = origin + canvas point × scale.
struct CanvasPlacement {
    glm::vec2 origin{0.0f};
    float scale = 1.0f;

    glm::vec2 Map(glm::vec2 canvasPoint) const { return origin + canvasPoint * scale; }
    engine::Rect Map(const engine::Rect& rect) const { return {Map(rect.position), rect.size * scale}; }
};

// The lines a text is drawn in, with the window's faces, within maxWidth screen points; scale turns
// the text's canvas units into screen points.
std::vector<TextLine> LayOutDrawnText(const UiFonts& fonts, const engine::Text& text, float scale,
                                      float maxWidth);

// Draws what one widget-tree object shows: its images (sprites, plain colour, fills), texts with
// their colour tags, and the parts of the widgets the model leaves to the window (a slider's track,
// a toggle's box, a text field's text and caret), tinted by the pointer's state.
class UiPainter {
public:
    UiPainter(ImDrawList& list, const UiFonts& fonts, SpriteTextures& textures,
              engine::ContentLibrary& content, const UiPointer* pointer, double timeSeconds);

    void Paint(const engine::UiNode& node, const CanvasPlacement& placement);

private:
    glm::vec4 Tint(const engine::Selectable* selectable) const;
    void PaintImage(const engine::Image& image, const engine::Rect& rect, glm::vec4 tint);
    void PaintFill(const engine::Image& image, const engine::Rect& rect, glm::vec4 color);
    void PaintLabel(const char* label, const engine::Rect& rect, glm::vec4 color);
    void PaintText(const engine::Text& text, const engine::Rect& rect, float scale, glm::vec4 tint);
    void PaintSlider(const engine::Slider& slider, const engine::Rect& rect, float scale, glm::vec4 tint);
    void PaintToggle(const engine::Toggle& toggle, const engine::Rect& rect, float scale, glm::vec4 tint);
    void PaintField(const engine::InputField& field, const engine::Rect& rect, float scale, glm::vec4 tint);

    ImDrawList& _list;
    const UiFonts& _fonts;
    SpriteTextures& _textures;
    engine::ContentLibrary& _content;
    std::filesystem::path _spriteFolder;
    const UiPointer* _pointer;
    double _time;
};

}  // namespace frontend
