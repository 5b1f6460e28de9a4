#pragma once

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Picture.h"

namespace engine {

// A picture: a sprite of the content's sprite sheets by name, tinted by the colour; no sprite draws
// a plain rectangle of the colour. A Filled image shows only the share FillAmount() of itself, as
// timers and progress bars do.
class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::string sprite;
    std::shared_ptr<const Picture> picture;  // drawn in place of the sprite when set
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Where the fill starts: 0 left / bottom / top for the radial fill; 1 right / top / right;
    // the radial fill also takes 2 bottom and 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;  // radial fills only
    bool preserveAspect = false;

    void Configure(const nlohmann::json& properties) override;

    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);  // clamped to 0..1; a value that is not a number is ignored

private:
    float _fillAmount = 1.0f;
};

}  // namespace engine
