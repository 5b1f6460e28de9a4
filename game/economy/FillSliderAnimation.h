#pragma once

#include "engine/scene/GameObject.h"
#include "engine/time/Routine.h"

namespace engine {
class Image;
}

namespace game {

// One cell of the experience bar: a filled picture (the cell's first child) that is empty, full, or
// filling over a given time.
class FillSliderAnimation : public engine::Component {
public:
    engine::Image* Slider();  // null when the cell has no child with a picture
    bool IsFilling() const { return _isFilling; }
    float Value();

    void SetEmpty();
    void SetFilled();
    void Fill(float time);  // ignored while already filling

private:
    void StopAnimation();
    void SetValue(float value);
    engine::Routine AnimRoutine(float time);

    engine::Image* _slider = nullptr;
    bool _isFilling = false;
    engine::RoutineId _routine = 0;
};

}  // namespace game
