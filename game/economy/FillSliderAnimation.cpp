/*
 * Drives the fill of one cell, either at once or over time through a routine. SetEmpty and
 * SetFilled stop a running animation before they write, so it cannot overwrite their value a frame
 * later.
 */
#include "game/economy/FillSliderAnimation.h"

#include "engine/app/Application.h"
#include "game/effects/CustomSlider.h"

namespace game {

CustomSlider* FillSliderAnimation::Slider() {
    // Looked up on first use and then kept; while nothing is found, each call tries again.
    if (!_slider && !GetTransform().Children().empty()) {
        _slider = GetTransform().Children().front()->Owner().GetComponent<CustomSlider>();
    }
    return _slider;
}

float FillSliderAnimation::Value() {
    return Slider() ? _slider->Value() : 0.0f;
}

void FillSliderAnimation::SetValue(float value) {
    if (Slider()) {
        _slider->SetValue(value);
    }
}

void FillSliderAnimation::StopAnimation() {
    if (_routine != 0) {
        App().Routines().Stop(_routine);
        _routine = 0;
    }
}

void FillSliderAnimation::SetEmpty() {
    StopAnimation();
    _isFilling = false;
    SetValue(0.0f);
}

void FillSliderAnimation::SetFilled() {
    StopAnimation();
    _isFilling = false;
    SetValue(1.0f);
}

void FillSliderAnimation::Fill(float time) {
    if (_isFilling) {
        return;
    }
    StopAnimation();
    _isFilling = true;
    SetValue(0.0f);
    _routine = StartRoutine(AnimRoutine(time));
}

engine::Routine FillSliderAnimation::AnimRoutine(float time) {
    float remaining = time;
    // With a time of 0.5 and 0.4 remaining the fill is 0.2. A time of zero skips the loop, and
    // with it the division.
    while (remaining > 0) {
        SetValue(1.0f - remaining / time);
        remaining -= App().Time().deltaTime;
        co_await engine::NextFrame{};
    }
    SetValue(1.0f);
    _isFilling = false;
    // The routine ends here, so its id is dropped and StopAnimation has nothing left to stop.
    _routine = 0;
}

}  // namespace game
