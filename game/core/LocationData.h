#pragma once

#include <string>

namespace game {

// One location of the catalogue. Locations are known by scene index; this is their picture and name.
struct LocationData {
    std::string Image;  // picture sprite
    std::string SceneName;
};

}  // namespace game
