#pragma once

namespace game {

// Whether the player owns one item, and when it was acquired.
struct ShopItemStateData {
    ShopItemStateData(int id, bool bought, int boughtRank)
        : Id(id), IsBought(bought), BoughtRank(boughtRank) {}

    int Id;  // a character id or a location's scene index
    bool IsBought;
    int BoughtRank;  // acquisition order: the latest state has the highest rank
};

}  // namespace game
