#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Image;
}

namespace game {

// A fill widget: the filled picture on its own object shows the share given to SetValue. Bars and
// fill animations set their progress through it.
class CustomSlider : public engine::Component {
public:
    virtual ~CustomSlider() = default;

    virtual void SetValue(float amount);  // 0..1; clamped by the picture
    float Value();                        // 0 without a picture
    engine::Image* Img();                 // the picture on the same object, taken on first use; null without

private:
    engine::Image* _img = nullptr;
};

}  // namespace game
