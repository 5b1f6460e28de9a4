#pragma once

#include <string>

namespace game {

// A picture found by id, such as a location's by its scene index.
struct SpriteId {
    int Id = 0;
    std::string SpriteAsset;  // sprite name
};

}  // namespace game
