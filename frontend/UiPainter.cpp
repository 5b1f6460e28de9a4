/*
 * Records the look of one UI object as ImGui draw list shapes; nothing is drawn on the GPU here.
 * Paint maps the node from canvas units to screen points, sets its clip, works out one tint from
 * the pointer's state and hands each enabled component to the painter for its type. Components are
 * painted in the object's order, so later ones cover earlier ones. The helpers below Paint work in
 * screen points and take scale only where a size is given in canvas units. LayOutDrawnText is also
 * open to outside callers, so that they can get the same lines that PaintText draws.
 */
#include "frontend/UiPainter.h"

// Sections: colours and tints; images and fills; texts; the widgets' own parts.

#include <imgui.h>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/scene/ContentLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTree.h"
#include "frontend/SpriteTextures.h"
#include "frontend/TextLayout.h"
#include "frontend/UiPointer.h"

namespace frontend {

namespace {

// Channels are packed into 8 bits each, and values outside 0..1 are clamped.
ImU32 ToImColor(glm::vec4 c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

ImVec2 ToIm(glm::vec2 v) {
    return {v.x, v.y};
}

// The tints of a pressable widget over its own graphics: hovered, pressed, not interactable.
constexpr glm::vec4 HoveredTint{0.96f, 0.96f, 0.96f, 1.0f};
constexpr glm::vec4 PressedTint{0.78f, 0.78f, 0.78f, 1.0f};
// Tints multiply, so an orange (1, 0.5, 0, 1) becomes (0.78, 0.39, 0, 0.5): darker and half
// transparent.
constexpr glm::vec4 DisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

// There is no face that is both, so bold wins when a run asks for bold and italic.
ImFont* FontFor(const UiFonts& fonts, bool bold, bool italic) {
    return bold ? fonts.bold : italic ? fonts.italic : fonts.regular;
}

}  // namespace

// The list, fonts, textures and content are kept by reference and must outlive the painter. A null
// pointer is allowed and means no hover or press tints and no caret. The time is fixed for the
// painter's life, so a painter is meant for one frame.
UiPainter::UiPainter(ImDrawList& list, const UiFonts& fonts, SpriteTextures& textures,
                     engine::ContentLibrary& content, const UiPointer* pointer, double timeSeconds)
    : _list(list),
      _fonts(fonts),
      _textures(textures),
      _content(content),
      _spriteFolder(content.Root() / "sprites"),
      _pointer(pointer),
      _time(timeSeconds) {}

void UiPainter::Paint(const engine::UiNode& node, const CanvasPlacement& placement) {
    const engine::Rect rect = placement.Map(node.rect);
    // The second rectangle starts at -1e6 and is 2e6 wide and high, which holds the clip within a
    // million points of the origin however large the node's own clip is.
    const engine::Rect clip = placement.Map(node.clip).Intersect({{-1e6f, -1e6f}, {2e6f, 2e6f}});
    const engine::GameObject& object = node.object;
    // One tint serves all the object's components, so a button's image and its text on the same
    // object change together.
    const glm::vec4 tint = Tint(object.GetComponent<engine::Selectable>());
    _list.PushClipRect(ToIm(clip.position), ToIm(clip.Max()), true);
    for (const auto& component : object.Components()) {
        if (!component->IsEnabled()) {
            continue;
        }
        const engine::Component* c = component.get();
        // The first type that matches takes the component; one that matches none of them draws
        // nothing.
        if (const auto* image = dynamic_cast<const engine::Image*>(c)) {
            PaintImage(*image, rect, tint);
        } else if (const auto* text = dynamic_cast<const engine::Text*>(c)) {
            PaintText(*text, rect, placement.scale, tint);
        } else if (const auto* slider = dynamic_cast<const engine::Slider*>(c)) {
            PaintSlider(*slider, rect, placement.scale, tint);
        } else if (const auto* toggle = dynamic_cast<const engine::Toggle*>(c)) {
            PaintToggle(*toggle, rect, placement.scale, tint);
        } else if (const auto* field = dynamic_cast<const engine::InputField*>(c)) {
            PaintField(*field, rect, placement.scale, tint);
        }
    }
    _list.PopClipRect();
}

// The order of the tests is the priority. Not interactable beats pressed, and pressed beats
// hovered. The pressed tint stays while the pointer slides off the widget, because UiPointer
// clears the pressed widget only on release. While a press on the UI is held, no other widget gets
// the hover tint. A disabled or absent Selectable leaves the colours as they are.
glm::vec4 UiPainter::Tint(const engine::Selectable* selectable) const {
    if (selectable == nullptr || !selectable->IsEnabled()) {
        return glm::vec4(1.0f);
    }
    if (!selectable->IsInteractable()) {
        return DisabledTint;
    }
    if (_pointer != nullptr && _pointer->Pressed() == selectable) {
        return PressedTint;
    }
    if (_pointer != nullptr && _pointer->Hovered() == selectable && !_pointer->IsPressing()) {
        return HoveredTint;
    }
    return glm::vec4(1.0f);
}

void UiPainter::PaintImage(const engine::Image& image, const engine::Rect& rect, glm::vec4 tint) {
    const engine::ContentLibrary::Sprite* sprite =
        image.sprite.empty() ? nullptr : _content.FindSprite(image.sprite);
    glm::vec4 color = image.color * tint;
    if (sprite != nullptr) {
        color *= glm::vec4(sprite->color[0], sprite->color[1], sprite->color[2], sprite->color[3]);
    }
    if (color.a <= 0.0f || rect.size.x <= 0 || rect.size.y <= 0) {
        return;
    }
    // Decided before any texture is looked up: a filled image is drawn in plain colour, and its
    // picture or sprite image is not used.
    if (image.type == engine::Image::Type::Filled) {
        PaintFill(image, rect, color);
        return;
    }
    // The image's own picture comes first, then the sprite's image file. Neither being there, or a
    // lookup that finds nothing, leads to the plain rectangle with the sprite's label below.
    const SpriteTextures::Texture* texture = image.picture ? _textures.Find(image.picture)
                                             : sprite != nullptr && !sprite->image.empty()
                                                 ? _textures.Find(_spriteFolder, sprite->image)
                                                 : nullptr;
    if (texture == nullptr) {
        _list.AddRectFilled(ToIm(rect.position), ToIm(rect.Max()), ToImColor(color));
        if (sprite != nullptr && !sprite->label.empty()) {
            // The label is white whatever the image's colour, but takes its alpha so that both
            // fade together.
            PaintLabel(sprite->label.c_str(), rect, glm::vec4(1.0f, 1.0f, 1.0f, color.a));
        }
        return;
    }
    engine::Rect shown = rect;
    if (image.preserveAspect) {
        const float aspect = static_cast<float>(texture->size.x) / static_cast<float>(texture->size.y);
        // Fits the whole texture inside the rectangle and centres it. A square texture in a 200 by
        // 100 rectangle has aspect 1 against 2, so the height limits it: 100 by 100, with 50
        // points free on each side.
        const glm::vec2 fitted = rect.size.x / rect.size.y > aspect
                                     ? glm::vec2(rect.size.y * aspect, rect.size.y)
                                     : glm::vec2(rect.size.x, rect.size.x / aspect);
        shown = {rect.Center() - fitted * 0.5f, fitted};
    }
    _list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture->id)),
                   ToIm(shown.position), ToIm(shown.Max()), ImVec2(0, 0), ImVec2(1, 1), ToImColor(color));
}

// Timers and bars: the share FillAmount() of the rectangle, from the fill origin.
void UiPainter::PaintFill(const engine::Image& image, const engine::Rect& rect, glm::vec4 color) {
    const float amount = image.FillAmount();
    if (amount <= 0.0f) {
        return;
    }
    engine::Rect part = rect;
    switch (image.fillMethod) {
        case engine::Image::FillMethod::Horizontal:
            // A quarter of a 200 point wide bar is 50 points, kept at the left edge, or moved 150
            // points to the right for origin 1.
            part.size.x *= amount;
            if (image.fillOrigin == 1) {
                part.position.x = rect.Max().x - part.size.x;
            }
            break;
        case engine::Image::FillMethod::Vertical:
            part.size.y *= amount;
            if (image.fillOrigin == 0) {  // from the bottom
                part.position.y = rect.Max().y - part.size.y;
            }
            break;
        case engine::Image::FillMethod::Radial360: {
            // Origins 0..3: bottom, right, top, left; screen angles grow clockwise (y is down).
            constexpr float Quarter = std::numbers::pi_v<float> * 0.5f;
            constexpr float OriginAngles[] = {Quarter, 0.0f, -Quarter, 2.0f * Quarter};
            // An origin outside 0..3 is clamped to the nearest end, which keeps the table lookup
            // in range.
            const float start = OriginAngles[std::clamp(image.fillOrigin, 0, 3)];
            // A whole turn is four quarters. Origin 2 with amount 0.25 clockwise starts at -90
            // degrees (top) and ends at 0 (right), covering the upper right quarter.
            const float sweep = amount * 4.0f * Quarter * (image.fillClockwise ? 1.0f : -1.0f);
            const glm::vec2 centre = rect.Center();
            // The centre is at most 0.71 of the longer side from a corner, so a radius of 0.75
            // reaches past all four corners, even along the flat segments of the arc. The clip
            // then trims the sector to the rectangle.
            const float radius = std::max(rect.size.x, rect.size.y) * 0.75f;
            _list.PushClipRect(ToIm(rect.position), ToIm(rect.Max()), true);
            _list.PathLineTo(ToIm(centre));
            _list.PathArcTo(ToIm(centre), radius, start, start + sweep, 48);
            _list.PathFillConvex(ToImColor(color));
            _list.PopClipRect();
            return;
        }
    }
    _list.AddRectFilled(ToIm(part.position), ToIm(part.Max()), ToImColor(color));
}

// The text starts at 60% of the height and shrinks if it is wider than 90% of the rectangle. In a
// 100 by 50 rectangle the size is 30; if that measures 120 points wide, it becomes 30 × 90 / 120 =
// 22.5.
void UiPainter::PaintLabel(const char* label, const engine::Rect& rect, glm::vec4 color) {
    ImFont* font = _fonts.bold;
    float size = rect.size.y * 0.6f;
    const float width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, label).x;
    if (width > rect.size.x * 0.9f && width > 0) {
        size *= rect.size.x * 0.9f / width;
    }
    // Measured again because the size may have changed, and centring needs the final extent.
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, label);
    const ImVec2 at(rect.Center().x - extent.x * 0.5f, rect.Center().y - extent.y * 0.5f);
    // The dark copy, one point down and right, must come first so that the label lies on top of
    // it.
    _list.AddText(font, size, ImVec2(at.x + 1, at.y + 1), ToImColor({0, 0, 0, color.a * 0.6f}), label);
    _list.AddText(font, size, at, ToImColor(color), label);
}

// Measures with the faces that FontFor also picks in PaintText. The two must stay in step, or
// lines would break and align by widths other than the drawn ones.
std::vector<TextLine> LayOutDrawnText(const UiFonts& fonts, const engine::Text& text, float scale,
                                      float maxWidth) {
    const MeasureText measure = [&fonts](std::string_view s, bool bold, bool italic, float size) {
        if (s.empty()) {
            return 0.0f;  // an empty view may hold no pointer, which the font would read as a C string
        }
        return FontFor(fonts, bold, italic)
            ->CalcTextSizeA(size, FLT_MAX, 0.0f, s.data(), s.data() + s.size())
            .x;
    };
    return LayOutText(text.Runs(), text.fontSize, scale, maxWidth, measure);
}

void UiPainter::PaintText(const engine::Text& text, const engine::Rect& rect, float scale, glm::vec4 tint) {
    const std::vector<TextLine> lines = LayOutDrawnText(_fonts, text, scale, rect.size.x);
    if (lines.empty()) {
        return;
    }
    float height = 0;
    for (const TextLine& line : lines) {
        height += line.height;
    }
    const glm::vec2 align = engine::AlignmentFactor(text.alignment);
    // A factor of 0 puts the block at the top, 0.5 in the middle and 1 at the bottom. Text taller
    // than the rectangle makes the spare height negative: 140 points in 100 with factor 0.5 start
    // 20 above it and end 20 below. Each line's x works the same way with its own width.
    float y = rect.position.y + (rect.size.y - height) * align.y;
    for (const TextLine& line : lines) {
        const float x = rect.position.x + (rect.size.x - line.width) * align.x;
        // A piece alone would need size × LineSpacing of height. What the line has beyond that
        // pushes the piece down, and half of its own extra spacing is then left above the glyphs.
        for (const TextPiece& piece : line.pieces) {
            ImFont* font = FontFor(_fonts, piece.bold, piece.italic);
            // Pieces share a baseline: smaller ones sit lower on a line of larger ones.
            const float top =
                y + (line.height - piece.size * LineSpacing) + piece.size * (LineSpacing - 1.0f) * 0.5f;
            const char* begin = piece.text.data();
            _list.AddText(font, piece.size, ImVec2(x + piece.x, top), ToImColor(piece.color * tint), begin,
                          begin + piece.text.size());
        }
        y += line.height;
    }
}

void UiPainter::PaintSlider(const engine::Slider& slider, const engine::Rect& rect, float scale,
                            glm::vec4 tint) {
    const float t = slider.NormalizedValue();
    const float trackHeight = std::max(rect.size.y * 0.3f, 2.0f);
    const float middle = rect.Center().y;
    const ImVec2 trackMin(rect.position.x, middle - trackHeight * 0.5f);
    const ImVec2 trackMax(rect.Max().x, middle + trackHeight * 0.5f);
    const float rounding = trackHeight * 0.5f;
    _list.AddRectFilled(trackMin, trackMax, ToImColor(glm::vec4(0.15f, 0.17f, 0.2f, 0.85f) * tint), rounding);
    // The value maps over the full width: at x 100 and 200 wide, 0.25 lands at 150.
    // UiPointer::DragSlider maps the other way over the full width too; changing only one of them
    // would part the knob from the pointer.
    const float fillX = rect.position.x + rect.size.x * t;
    _list.AddRectFilled(trackMin, ImVec2(fillX, trackMax.y),
                        ToImColor(glm::vec4(0.25f, 0.65f, 1.0f, 1.0f) * tint), rounding);
    // The knob is at least 6 canvas units in radius so that it stays visible on a thin slider. Its
    // centre reaches both ends of the track, so half of it can stand outside the rectangle.
    const float radius = std::max(rect.size.y * 0.45f, 6.0f * scale);
    _list.AddCircleFilled(ImVec2(fillX, middle), radius,
                          ToImColor(glm::vec4(0.96f, 0.96f, 0.96f, 1.0f) * tint), 24);
    _list.AddCircle(ImVec2(fillX, middle), radius, ToImColor(glm::vec4(0.1f, 0.1f, 0.1f, 0.5f)), 24, 1.5f);
}

void UiPainter::PaintToggle(const engine::Toggle& toggle, const engine::Rect& rect, float scale,
                            glm::vec4 tint) {
    // The box is a square of the rectangle's height, capped at 40 canvas units, at the left edge
    // and centred vertically.
    const float side = std::min(rect.size.y, 40.0f * scale);
    const ImVec2 boxMin(rect.position.x, rect.Center().y - side * 0.5f);
    const ImVec2 boxMax(boxMin.x + side, boxMin.y + side);
    _list.AddRectFilled(boxMin, boxMax, ToImColor(glm::vec4(0.95f, 0.95f, 0.95f, 1.0f) * tint), side * 0.15f);
    _list.AddRect(boxMin, boxMax, ToImColor(glm::vec4(0.2f, 0.2f, 0.2f, 1.0f) * tint), side * 0.15f, 0, 2.0f);
    if (toggle.IsOn()) {
        // The tick is two strokes meeting at b, placed by shares of the side so that it grows with
        // the box.
        const ImVec2 a(boxMin.x + side * 0.2f, boxMin.y + side * 0.55f);
        const ImVec2 b(boxMin.x + side * 0.42f, boxMin.y + side * 0.78f);
        const ImVec2 c(boxMin.x + side * 0.82f, boxMin.y + side * 0.25f);
        const ImU32 mark = ToImColor(glm::vec4(0.1f, 0.55f, 0.2f, 1.0f) * tint);
        _list.AddLine(a, b, mark, side * 0.14f);
        _list.AddLine(b, c, mark, side * 0.14f);
    }
}

void UiPainter::PaintField(const engine::InputField& field, const engine::Rect& rect, float scale,
                           glm::vec4 tint) {
    // An empty field shows its placeholder in grey italics; typed text is dark and regular.
    const bool empty = field.Text().empty();
    const std::string& shown = empty ? field.placeholder : field.Text();
    const float size = std::min(rect.size.y * 0.6f, 28.0f * scale);
    const float padding = 8.0f * scale;
    ImFont* font = empty ? _fonts.italic : _fonts.regular;
    const float top = rect.Center().y - size * 0.5f;
    const ImVec2 at(rect.position.x + padding, top);
    // Text longer than the field is cut at its edges.
    _list.PushClipRect(ToIm(rect.position), ToIm(rect.Max()), true);
    const glm::vec4 color =
        empty ? glm::vec4(0.45f, 0.45f, 0.45f, 1.0f) : glm::vec4(0.08f, 0.08f, 0.08f, 1.0f);
    if (!shown.empty()) {
        _list.AddText(font, size, at, ToImColor(color * tint), shown.c_str());
    }
    const bool focused = _pointer != nullptr && _pointer->FocusedField() == &field;
    // The caret shows for the first 0.6 of each second: visible at 12.3, hidden at 12.7.
    if (focused && std::fmod(_time, 1.0) < 0.6) {  // the caret blinks
        // In an empty field the caret stands where typing will begin, not behind the placeholder.
        const float caretX =
            at.x + (empty ? 0.0f : font->CalcTextSizeA(size, FLT_MAX, 0.0f, shown.c_str()).x) + 1;
        _list.AddLine(ImVec2(caretX, top), ImVec2(caretX, top + size), ToImColor({0.08f, 0.08f, 0.08f, 1}),
                      2.0f);
    }
    _list.PopClipRect();
}

}  // namespace frontend
