#pragma once

#include <string>
#include <vector>

#include "engine/ui/Alignment.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMarkup.h"

namespace engine {

// A text label. The text keeps its markup ("<color=#FF0000>Bob</color>: hi"); the renderer draws
// Runs(), and tests and bots read PlainText(). Labels do not catch the pointer unless told to.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 14;
    Alignment alignment = Alignment::UpperLeft;
    bool richText = true;  // false shows the tags as typed

    void Configure(const nlohmann::json& properties) override;

    std::vector<TextRun> Runs() const;
    std::string PlainText() const;
};

}  // namespace engine
