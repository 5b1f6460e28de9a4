#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A picture made while the game runs (a downloaded banner), 8-bit RGBA rows from the top, no mipmaps.
// Shared between the image that shows it and the renderer that uploads it once.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

}  // namespace engine
