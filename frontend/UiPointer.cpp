/*
 * Turns pointer and keyboard input into calls on the UI widgets. Press records the widget under
 * the point, and may focus a text field or start a slider drag; Move then either drags or updates
 * the hover; Release clicks only if it ends on the widget that was pressed. Focus outlives the
 * press: it lasts until a press elsewhere or EndEdit, and typed text goes to that field.
 */
#include "frontend/UiPointer.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiHitTest.h"

namespace frontend {

namespace {

constexpr float WheelStep = 40.0f;  // canvas units per notch of the wheel

// The search starts at the object itself, and the nearest active scroll view wins; inactive ones
// are passed over.
engine::ScrollRect* ScrollViewAbove(engine::GameObject* object) {
    for (engine::GameObject* o = object; o; o = o->Parent()) {
        if (auto* scroll = o->GetComponent<engine::ScrollRect>(); scroll && scroll->IsActiveAndEnabled()) {
            return scroll;
        }
    }
    return nullptr;
}

}  // namespace

bool UiPointer::Press(engine::Application& app, glm::vec2 point) {
    const engine::UiHit hit = engine::HitTest(app, point);
    auto* field = dynamic_cast<engine::InputField*>(hit.widget);
    // Runs before the test for a miss, so a press on empty space also ends the edit. Pressing the
    // focused field again keeps it.
    if (_focused && _focused.Get() != field) {
        EndEdit();
    }
    if (hit.object == nullptr) {
        return false;
    }
    // Set even when hit.widget is null, since a plain graphic can catch the press too.
    _pressing = true;
    _pressed = hit.widget;
    if (field != nullptr && field->Focus()) {
        _focused = field;
    }
    if (auto* slider = dynamic_cast<engine::Slider*>(hit.widget)) {
        _dragging = slider;
        // The slider jumps to the pressed point at once, without waiting for a move.
        DragSlider(*slider, point);
    }
    return true;
}

void UiPointer::Move(engine::Application& app, glm::vec2 point) {
    // No hit test during a drag, so the slider keeps following a pointer that has left it.
    if (_dragging) {
        DragSlider(*_dragging, point);
        return;
    }
    _hovered = engine::HitTest(app, point).widget;
}

void UiPointer::Release(engine::Application& app, glm::vec2 point) {
    engine::Selectable* pressed = _pressed.Get();
    // Cleared before Click, so whatever the click sets off finds no press held.
    _pressed = nullptr;
    _dragging = nullptr;
    _pressing = false;
    if (pressed == nullptr || engine::HitTest(app, point).widget != pressed) {
        return;  // released elsewhere: a press taken back
    }
    if (auto* button = dynamic_cast<engine::Button*>(pressed)) {
        button->Click();
    } else if (auto* toggle = dynamic_cast<engine::Toggle*>(pressed)) {
        toggle->Click();
    }
}

bool UiPointer::Scroll(engine::Application& app, glm::vec2 point, glm::vec2 wheel) {
    engine::ScrollRect* scroll = ScrollViewAbove(engine::HitTest(app, point).object);
    if (scroll == nullptr) {
        return false;
    }
    // The wheel turned away from the player shows what is above: the content moves down.
    scroll->ScrollBy({-wheel.x * WheelStep, wheel.y * WheelStep});
    return true;
}

void UiPointer::DragSlider(engine::Slider& slider, glm::vec2 point) const {
    const auto* rect = slider.Object().GetComponent<engine::RectTransform>();
    if (rect == nullptr) {
        return;
    }
    const engine::Rect screen = rect->ScreenRect();
    if (screen.size.x <= 0) {
        return;
    }
    // For a slider at x 100 and 200 wide, point 150 gives 0.25, which is 2.5 on a range of 0 to
    // 10. Points beyond the ends give the minimum or maximum.
    const float t = std::clamp((point.x - screen.position.x) / screen.size.x, 0.0f, 1.0f);
    slider.DragTo(slider.MinValue() + t * (slider.MaxValue() - slider.MinValue()));
}

void UiPointer::Type(std::string_view utf8) {
    if (_focused) {
        _focused->Type(utf8);
    }
}

void UiPointer::Backspace() {
    if (_focused) {
        _focused->Backspace();
    }
}

void UiPointer::AdoptFocus(engine::Application& app) {
    if (_adoptFrames == 0) {
        return;
    }
    // Counts down even when a field is already focused, so an old request cannot linger.
    --_adoptFrames;
    if (_focused) {
        return;
    }
    for (engine::InputField* field : app.FindObjectsOfType<engine::InputField>()) {
        if (field->IsFocused()) {
            _focused = field;
            _adoptFrames = 0;
            return;
        }
    }
}

void UiPointer::EndEdit() {
    engine::InputField* field = _focused.Get();
    // Forgotten first, so FocusedField() is already null while the field ends its edit.
    _focused = nullptr;
    if (field != nullptr) {
        field->EndEdit();
    }
}

}  // namespace frontend
