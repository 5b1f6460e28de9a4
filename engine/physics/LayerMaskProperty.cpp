/*
 * ORs the bit of each listed layer into one mask; repeats change nothing.
 */
#include "engine/physics/LayerMaskProperty.h"

namespace engine {

LayerMask ReadLayerMask(const nlohmann::json& layers) {
    LayerMask mask = 0;
    for (const auto& layer : layers) {
        mask |= LayerBit(layer.get<int>());
    }
    return mask;
}

}  // namespace engine
