/*
 * Reads a picture's settings and keeps its fill share in range. Configure lets the base read the
 * colour and raycast flag, then reads its own properties; the fill share goes through
 * SetFillAmount, so templates and code obey the same limits.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "engine/ui/UiProperties.h"

namespace engine {

void Image::Configure(const nlohmann::json& p) {
    Graphic::Configure(p);
    ReadProperties(p, {{"sprite", sprite},
                       // "type" names the component in a template
                       {"imageType", type,
                        [](const nlohmann::json& v) {
                            return ReadEnum<Type>(v, {{"Simple", Type::Simple}, {"Filled", Type::Filled}});
                        }},
                       {"fillMethod", fillMethod,
                        [](const nlohmann::json& v) {
                            return ReadEnum<FillMethod>(v, {{"Horizontal", FillMethod::Horizontal},
                                                            {"Vertical", FillMethod::Vertical},
                                                            {"Radial360", FillMethod::Radial360}});
                        }},
                       {"fillOrigin", fillOrigin,
                        [](const nlohmann::json& v) {
                            const int origin = v.get<int>();
                            // The range is that of the radial fill and is checked whatever the
                            // fill method, so 2 and 3 are accepted for a horizontal fill too.
                            if (origin < 0 || origin > 3) {
                                throw std::invalid_argument("must be 0 to 3");
                            }
                            return origin;
                        }},
                       {"fillClockwise", fillClockwise},
                       {"preserveAspect", preserveAspect},
                       Property::Applied("fillAmount", [this](const nlohmann::json& v) {
                           SetFillAmount(v.get<float>());
                       })});
}

void Image::SetFillAmount(float amount) {
    // std::clamp would let NaN through, since its comparisons are all false; skipping it keeps the
    // last valid share. Otherwise 1.4 becomes 1 and -0.2 becomes 0.
    if (!std::isnan(amount)) {
        _fillAmount = std::clamp(amount, 0.0f, 1.0f);
    }
}

}  // namespace engine
