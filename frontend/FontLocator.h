#pragma once

#include <optional>
#include <string>

namespace frontend {

// The installed file of a sans-serif face that has both Latin and Cyrillic letters, found through
// fontconfig. `style` is a fontconfig style term: "regular", "bold" or "italic".
struct FontFace {
    std::string family;  // as fontconfig names it, e.g. "DejaVu Sans"
    std::string file;    // absolute path of the font file
};

std::optional<FontFace> FindFontFace(const std::string& style);

}  // namespace frontend
