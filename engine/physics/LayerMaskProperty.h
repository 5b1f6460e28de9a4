#pragma once

#include <nlohmann/json.hpp>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

// A mask authored as a list of layers ([0, 8]); a layer outside 0..31 adds nothing.
LayerMask ReadLayerMask(const nlohmann::json& layers);

}  // namespace engine
