#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/TextMarkup.h"

namespace frontend {

// One stretch of one style on a line, placed from the line's left edge.
struct TextPiece {
    std::string text;
    glm::vec4 color{1.0f};
    bool bold = false;
    bool italic = false;
    float size = 0;  // in the units of the layout
    float x = 0;
    float width = 0;
};

struct TextLine {
    std::vector<TextPiece> pieces;
    float width = 0;
    float height = 0;  // the tallest piece's size times the line spacing
};

// Width of a text in one style; the layout knows nothing of fonts.
using MeasureText = std::function<float(std::string_view text, bool bold, bool italic, float size)>;

constexpr float LineSpacing = 1.15f;

// Breaks styled runs into lines no wider than maxWidth, at spaces, and at every '\n'. A word wider
// than the line stands alone on its line. Runs without a size of their own take baseSize; sizes are
// multiplied by scale (canvas units to screen).
std::vector<TextLine> LayOutText(const std::vector<engine::TextRun>& runs, float baseSize, float scale,
                                 float maxWidth, const MeasureText& measure);

}  // namespace frontend
