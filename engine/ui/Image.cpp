#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/ui/UiProperties.h"

namespace engine {

void Image::Configure(const nlohmann::json& p) {
    Graphic::Configure(p);
    sprite = p.value("sprite", sprite);
    if (p.contains("imageType")) {  // "type" names the component in a template
        type = ReadEnum<Type>(p["imageType"], {{"Simple", Type::Simple}, {"Filled", Type::Filled}});
    }
    if (p.contains("fillMethod")) {
        fillMethod = ReadEnum<FillMethod>(p["fillMethod"], {{"Horizontal", FillMethod::Horizontal},
                                                            {"Vertical", FillMethod::Vertical},
                                                            {"Radial360", FillMethod::Radial360}});
    }
    fillOrigin = p.value("fillOrigin", fillOrigin);
    if (fillOrigin < 0 || fillOrigin > 3) {
        throw std::invalid_argument("fillOrigin must be 0 to 3");
    }
    fillClockwise = p.value("fillClockwise", fillClockwise);
    preserveAspect = p.value("preserveAspect", preserveAspect);
    if (p.contains("fillAmount"))
        SetFillAmount(p["fillAmount"].get<float>());
}

void Image::SetFillAmount(float amount) {
    if (!std::isnan(amount)) {
        _fillAmount = std::clamp(amount, 0.0f, 1.0f);
    }
}

}  // namespace engine
