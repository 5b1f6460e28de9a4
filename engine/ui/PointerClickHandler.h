#pragma once

namespace engine {

// A component that hears every click on the widget of its object (a button or a toggle), before the
// widget's own listeners, whoever else listens or stops listening to them.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick() = 0;
};

}  // namespace engine
