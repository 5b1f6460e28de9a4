#pragma once

#include "engine/scene/GameObject.h"
#include "engine/time/Routine.h"

namespace game {

class CustomSlider;

// One cell of the experience bar: a fill widget (the CustomSlider of the cell's first child) that is
// empty, full, or filling over a given time.
class FillSliderAnimation : public engine::Component {
public:
    CustomSlider* Slider();  // null when the cell has no child with a CustomSlider
    bool IsFilling() const { return _isFilling; }
    float Value();

    void SetEmpty();
    void SetFilled();
    void Fill(float time);  // ignored while already filling

private:
    void StopAnimation();
    void SetValue(float value);
    engine::Routine AnimRoutine(float time);

    CustomSlider* _slider = nullptr;
    bool _isFilling = false;
    engine::RoutineId _routine = 0;
};

}  // namespace game
