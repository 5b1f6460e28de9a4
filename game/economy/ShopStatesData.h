#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/economy/ShopItemStateData.h"

namespace game {

// The root of one ownership file: {"ItemStates":[{"Id","IsBought","BoughtRank"},...]}, compact.
struct ShopStatesData {
    std::vector<ShopItemStateData> ItemStates;  // in stored order

    void AddItemState(const ShopItemStateData& itemState) { ItemStates.push_back(itemState); }

    std::string ToJson() const;
    // Nothing when the text is not ownership data of exactly that shape.
    static std::optional<ShopStatesData> FromJson(const std::string& text);
};

}  // namespace game
