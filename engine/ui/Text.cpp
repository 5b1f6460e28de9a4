#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

namespace engine {

void Text::Configure(const nlohmann::json& p) {
    Graphic::Configure(p);
    text = p.value("text", text);
    fontSize = p.value("fontSize", fontSize);
    if (!(fontSize > 0)) {
        throw std::invalid_argument("fontSize must be positive");
    }
    if (p.contains("alignment"))
        alignment = ReadAlignment(p["alignment"]);
    richText = p.value("richText", richText);
}

std::vector<TextRun> Text::Runs() const {
    if (!richText) {
        return text.empty() ? std::vector<TextRun>{} : std::vector<TextRun>{{text, color}};
    }
    return SplitMarkup(text, color);
}

std::string Text::PlainText() const {
    return richText ? StripMarkup(text) : text;
}

}  // namespace engine
