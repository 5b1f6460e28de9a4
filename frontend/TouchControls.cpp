/*
 * Turns presses and drags into a stick, two held buttons and a look movement. Each control
 * remembers the pointer that took it, so several fingers can work at once: Press claims a control,
 * Move feeds the stick or the look pad, and Release frees it. The layout is worked out from the
 * screen size on each call, so hit tests and drawing agree after a resize.
 */
#include "frontend/TouchControls.h"

#include <imgui.h>
#include <algorithm>
#include <cfloat>

namespace frontend {

namespace {

ImVec2 ToIm(glm::vec2 v) {
    return {v.x, v.y};
}

bool Within(glm::vec2 point, glm::vec2 centre, float radius) {
    return glm::length(point - centre) <= radius;
}

}  // namespace

// On a 1280x720 screen a unit is 7.2 points, which puts the stick's centre at (158.4, 561.6) with
// a radius of 100.8.
float TouchControls::Unit() const {
    return std::min(_screen.x, _screen.y) / 100.0f;
}

glm::vec2 TouchControls::StickCentre() const {
    return {Unit() * 22.0f, _screen.y - Unit() * 22.0f};
}

float TouchControls::StickRadius() const {
    return Unit() * 14.0f;
}

glm::vec2 TouchControls::JumpCentre() const {
    return {_screen.x - Unit() * 16.0f, _screen.y - Unit() * 16.0f};
}

// Sits 24 units above the jump button. Two radii take 18 of them, so the circles stay 6 units
// apart.
glm::vec2 TouchControls::VoiceCentre() const {
    return {_screen.x - Unit() * 16.0f, _screen.y - Unit() * 40.0f};
}

float TouchControls::ButtonRadius() const {
    return Unit() * 9.0f;
}

// The order of the tests matters: the look pad covers the whole right half, buttons included, so
// it comes last. A control already held is skipped, so a second finger on a held button can take
// the look pad.
bool TouchControls::Press(PointerId pointer, glm::vec2 point) {
    if (!_shown) {
        return false;
    }
    // The stick takes a press a little outside its ring, as a thumb lands roughly.
    if (!_stick && Within(point, StickCentre(), StickRadius() * 1.4f)) {
        _stick = pointer;
        _stickPoint = point;
        return true;
    }
    if (!_jump && Within(point, JumpCentre(), ButtonRadius())) {
        _jump = pointer;
        return true;
    }
    if (!_voice && Within(point, VoiceCentre(), ButtonRadius())) {
        _voice = pointer;
        return true;
    }
    if (!_look && point.x > _screen.x * 0.5f) {
        _look = pointer;
        // Measuring starts at the press, so the first Move adds only the distance dragged, not a
        // jump from the previous drag.
        _lookLast = point;
        return true;
    }
    return false;
}

// Does not ask whether the controls are shown, nor does Release, so a finger that was down when
// they were hidden is still followed and let go. An empty optional equals no pointer.
void TouchControls::Move(PointerId pointer, glm::vec2 point) {
    if (_stick == pointer) {
        _stickPoint = point;
    }
    if (_look == pointer) {
        // Adds up, as several moves may arrive between two calls of TakeLookDelta.
        _lookDelta += point - _lookLast;
        _lookLast = point;
    }
}

// Leaves the gathered look movement alone, so the last stretch of a drag is still delivered.
void TouchControls::Release(PointerId pointer) {
    for (std::optional<PointerId>* held : {&_stick, &_jump, &_voice, &_look}) {
        if (*held == pointer) {
            held->reset();
        }
    }
}

// At half the radius above the centre the result is (0, 0.5). Past the ring the length is held at
// 1 and the direction kept. Screen y grows downwards, hence the sign change.
glm::vec2 TouchControls::Stick() const {
    if (!_stick) {
        return glm::vec2(0.0f);
    }
    glm::vec2 offset = (_stickPoint - StickCentre()) / StickRadius();
    if (glm::length(offset) > 1.0f) {
        offset = glm::normalize(offset);
    }
    return {offset.x, -offset.y};
}

// Reading clears the sum, so a second reader in the same frame would get only what was dragged
// since the first.
glm::vec2 TouchControls::TakeLookDelta() {
    const glm::vec2 delta = _lookDelta;
    _lookDelta = glm::vec2(0.0f);
    return delta;
}

void TouchControls::Draw(ImDrawList& list) const {
    if (!_shown) {
        return;
    }
    const ImU32 ring = IM_COL32(255, 255, 255, 90);
    const ImU32 fill = IM_COL32(20, 20, 30, 70);
    list.AddCircleFilled(ToIm(StickCentre()), StickRadius(), fill, 48);
    list.AddCircle(ToIm(StickCentre()), StickRadius(), ring, 48, 3.0f);
    const glm::vec2 stick = Stick();
    // Turns y back to the screen's direction. As Stick is at most 1 long, the knob's centre stays
    // within the ring.
    const glm::vec2 knob = StickCentre() + glm::vec2(stick.x, -stick.y) * StickRadius();
    list.AddCircleFilled(ToIm(knob), StickRadius() * 0.45f, IM_COL32(255, 255, 255, _stick ? 200 : 140), 32);

    const ImFont* font = ImGui::GetFont();
    const float textSize = ButtonRadius() * 0.55f;
    const auto button = [&](glm::vec2 centre, const char* label, bool held) {
        list.AddCircleFilled(ToIm(centre), ButtonRadius(), held ? IM_COL32(255, 255, 255, 150) : fill, 40);
        list.AddCircle(ToIm(centre), ButtonRadius(), ring, 40, 3.0f);
        // Measured without a width limit or wrapping, to centre the label on the button.
        const ImVec2 extent = font->CalcTextSizeA(textSize, FLT_MAX, 0.0f, label);
        list.AddText(font, textSize, ImVec2(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f),
                     IM_COL32(255, 255, 255, 230), label);
    };
    button(JumpCentre(), "Jump", JumpHeld());
    button(VoiceCentre(), "Voice", VoiceHeld());
}

}  // namespace frontend
