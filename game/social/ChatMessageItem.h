#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

// One line of a chat box. Free while its object is inactive.
class ChatMessageItem : public engine::Component {
public:
    engine::Text* TextComponent();  // the label on the same object, found on first use
    bool IsReady() const { return !Object().ActiveSelf(); }
    void Show(const std::string& text);  // sets the label and activates the item
    void Hide();                         // empties the label and deactivates the item
    void MoveEnd();                      // last among its siblings, so the layout reuses it last
    float GetHeight() const;             // canvas units, as laid out

private:
    engine::Text* _text = nullptr;
};

}  // namespace game
