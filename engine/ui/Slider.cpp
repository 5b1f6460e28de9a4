#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

void Slider::Configure(const nlohmann::json& p) {
    Selectable::Configure(p);
    const float minValue = p.value("minValue", _min);
    const float maxValue = p.value("maxValue", _max);
    if (!(minValue <= maxValue)) {
        throw std::invalid_argument("maxValue is below minValue");
    }
    _min = minValue;
    _max = maxValue;
    _wholeNumbers = p.value("wholeNumbers", _wholeNumbers);
    Store(p.value("value", _value));
}

float Slider::Constrain(float value) const {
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
    return true;
}

}  // namespace engine
