/*
 * Keeps a number inside a range and reports its changes. Every write of the value goes through
 * Store, which constrains it and tells whether it differs; SetValue turns that answer into an
 * event, while Configure and SetValueWithoutNotify drop it.
 */
#include "engine/ui/Slider.h"
#include "engine/scene/Property.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

void Slider::Configure(const nlohmann::json& p) {
    Selectable::Configure(p);
    float minValue = _min;
    float maxValue = _max;
    float value = _value;
    ReadProperties(
        p,
        {{"minValue", minValue}, {"maxValue", maxValue}, {"wholeNumbers", _wholeNumbers}, {"value", value}});
    // Written as a negated comparison so that a NaN bound is refused too.
    if (!(minValue <= maxValue)) {
        RefuseTogether({"minValue", "maxValue"}, "maxValue is below minValue");
    }
    _min = minValue;
    _max = maxValue;
    Store(value);
}

float Slider::Constrain(float value) const {
    // Clamping comes last to keep the result in range: in 0..10, 3.6 becomes 4 and 12.2 becomes
    // 10.
    const float rounded = _wholeNumbers ? std::round(value) : value;
    return std::clamp(rounded, _min, _max);
}

bool Slider::Store(float value) {
    if (std::isnan(value)) {
        return false;
    }
    const float constrained = Constrain(value);
    if (constrained == _value) {
        return false;
    }
    _value = constrained;
    return true;
}

void Slider::SetRange(float minValue, float maxValue) {
    if (std::isnan(minValue) || std::isnan(maxValue)) {
        return;
    }
    // Reversed bounds are swapped, so 10, 0 gives 0..10.
    _min = std::min(minValue, maxValue);
    _max = std::max(minValue, maxValue);
    SetValue(_value);
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
    _wholeNumbers = wholeNumbers;
    SetValue(_value);
}

void Slider::SetValue(float value) {
    if (Store(value)) {
        onValueChanged.Invoke(_value);
    }
}

void Slider::SetValueWithoutNotify(float value) {
    Store(value);
}

float Slider::NormalizedValue() const {
    // An empty range would divide zero by zero.
    return _max > _min ? (_value - _min) / (_max - _min) : 0.0f;
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(_min + (_max - _min) * normalized);
}

bool Slider::DragTo(float value) {
    if (!IsInteractable()) {
        return false;
    }
    SetValue(value);
    // True means the drag was accepted, even if the value stayed the same.
    return true;
}

}  // namespace engine
