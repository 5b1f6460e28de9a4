/*
 * Loads a label's properties and turns its string into styled runs or plain text, using the markup
 * functions only when richText is on.
 */
#include "engine/ui/Text.h"
#include "engine/scene/Property.h"

#include <nlohmann/json.hpp>

namespace engine {

void Text::Configure(const nlohmann::json& p) {
    Graphic::Configure(p);
    ReadProperties(p, {{"text", text},
                       {"fontSize", fontSize, Positive},
                       {"alignment", alignment, ReadAlignment},
                       {"richText", richText}});
}

std::vector<TextRun> Text::Runs() const {
    if (!richText) {
        // An empty label gives no runs, as SplitMarkup does with empty input.
        return text.empty() ? std::vector<TextRun>{} : std::vector<TextRun>{{text, color}};
    }
    return SplitMarkup(text, color);
}

std::string Text::PlainText() const {
    return richText ? StripMarkup(text) : text;
}

}  // namespace engine
