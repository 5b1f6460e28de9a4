/*
 * Passes a fill share on to the Image of the same object, found on demand so that SetValue and
 * Value need no earlier setup call.
 */
#include "game/effects/CustomSlider.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace game {

engine::Image* CustomSlider::Img() {
    if (!_img) {
        _img = Object().GetComponent<engine::Image>();
    }
    return _img;
}

void CustomSlider::SetValue(float amount) {
    if (engine::Image* img = Img()) {
        img->SetFillAmount(amount);
    }
}

float CustomSlider::Value() {
    engine::Image* img = Img();
    return img ? img->FillAmount() : 0.0f;
}

}  // namespace game
