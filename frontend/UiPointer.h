#pragma once

#include <glm/glm.hpp>
#include <string_view>

#include "engine/scene/GameObject.h"

namespace engine {
class Application;
class InputField;
class Selectable;
class Slider;
}  // namespace engine

namespace frontend {

// The player's pointer and keyboard on the UI model: a press, move and release in screen points
// (y down) goes through the engine's own hit test to the widget under it, and ends in the same calls
// tests make (Button::Click, Toggle::Click, Slider::DragTo, InputField::Focus/Type/EndEdit). Keeps
// which widget is hovered, pressed and focused, for drawing.
class UiPointer {
public:
    // True when the press landed on the UI (a widget or any graphic that catches the pointer), so
    // the press is not the scene's.
    bool Press(engine::Application& app, glm::vec2 point);
    void Move(engine::Application& app, glm::vec2 point);
    void Release(engine::Application& app, glm::vec2 point);
    // A wheel turn over a scroll view moves its content; true when one took it.
    bool Scroll(engine::Application& app, glm::vec2 point, glm::vec2 wheel);

    // Keyboard for the focused text field; each does nothing without one.
    engine::InputField* FocusedField() const { return _focused.Get(); }
    void Type(std::string_view utf8);
    void Backspace();
    void EndEdit();
    // The game may focus a field itself in the next frames (Enter opens the chat's input): until
    // AdoptFocus finds it, or a few frames have gone, the pointer looks for a focused field.
    void ExpectFocus() { _adoptFrames = 3; }
    void AdoptFocus(engine::Application& app);  // once per frame, after the game's frame

    const engine::Selectable* Hovered() const { return _hovered.Get(); }
    const engine::Selectable* Pressed() const { return _pressed.Get(); }
    bool IsPressing() const { return _pressing; }

private:
    void DragSlider(engine::Slider& slider, glm::vec2 point) const;

    engine::Ref<engine::Selectable> _hovered;
    engine::Ref<engine::Selectable> _pressed;
    engine::Ref<engine::Slider> _dragging;
    engine::Ref<engine::InputField> _focused;
    bool _pressing = false;  // a press that began on the UI is held
    int _adoptFrames = 0;    // frames left to look for a field the game focused
};

}  // namespace frontend
