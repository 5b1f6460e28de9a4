#pragma once

#include <string>

namespace game {

// One catalogue entry, as the authors set it in "Shop data".
struct ShopItemData {
    int Id = 0;  // a character id, or a location's scene index
    int Price = 0;
    int RequiredLevel = 0;  // 0 or less: no level requirement
    std::string Icon;       // sprite name
};

}  // namespace game
