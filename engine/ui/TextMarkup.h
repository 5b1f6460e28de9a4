#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A stretch of text drawn in one style.
struct TextRun {
    std::string text;
    glm::vec4 color{1.0f};
    bool bold = false;
    bool italic = false;
    float size = 0;  // font size; 0 keeps the label's own

    bool operator==(const TextRun&) const = default;
};

// Splits rich-text markup into runs for the renderer. Understood tags, which nest:
// <color=#RRGGBB>, <color=#RRGGBBAA>, <color=red> (also quoted), <b>, <i>, <size=N>, each closed by
// its </...>. A tag that is not understood, a colour that does not parse and a closing tag with
// nothing open stay in the text as typed; a tag left open runs to the end. Between <noparse> and the
// next </noparse> (or the end) the text is shown as typed, in the style around it. Adjacent runs of
// one style are merged and empty ones dropped.
std::vector<TextRun> SplitMarkup(std::string_view markup, const glm::vec4& baseColor);

// The markup that shows the text exactly as typed, whatever tags it holds: for names and lines that
// come from other players, placed inside our own markup.
std::string EscapeMarkup(std::string_view text);

// The text as read on screen, without the understood tags.
std::string StripMarkup(std::string_view markup);

}  // namespace engine
