#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiAction.h"

namespace engine {

// A value between MinValue and MaxValue, whole numbers only if asked. Every way of setting it clamps
// (and rounds); onValueChanged fires with the new value only when the value really changes. Code
// may set the value of a non-interactable slider; the player (DragTo) may not.
class Slider : public Selectable {
public:
    UiAction<float> onValueChanged;

    void Configure(const nlohmann::json& properties) override;  // min above max is an error

    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }
    bool WholeNumbers() const { return _wholeNumbers; }
    // Changing the range or the rounding brings the value into it, with the event if it moves.
    void SetRange(float minValue, float maxValue);
    void SetWholeNumbers(bool wholeNumbers);

    float Value() const { return _value; }
    void SetValue(float value);  // a value that is not a number is ignored
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;  // 0 at the minimum, 1 at the maximum
    void SetNormalizedValue(float normalized);

    bool DragTo(float value);  // the player moves the handle; false when not interactable

private:
    float Constrain(float value) const;
    bool Store(float value);  // true when the value changed

    float _min = 0;
    float _max = 1;
    bool _wholeNumbers = false;
    float _value = 0;
};

}  // namespace engine
