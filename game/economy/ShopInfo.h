#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/economy/ShopItemData.h"

namespace game {

// The catalogue of the shop, read from the resource "Shop data":
//   {"Characters": [{"Id", "Price", "RequiredLevel", "Icon"}, ...], "Locations": [...]}
class ShopInfo {
public:
    ShopInfo() = default;
    ShopInfo(std::vector<ShopItemData> characters, std::vector<ShopItemData> locations)
        : _characters(std::move(characters)), _locations(std::move(locations)) {}

    // Ids that are never offered for sale nor announced, though they can be owned.
    static bool IsReservedId(int id) { return id == 39 || id == 40 || id == 41; }

    const std::vector<ShopItemData>& Characters() const { return _characters; }
    const std::vector<ShopItemData>& Locations() const { return _locations; }

    // The first entry with that id, or null.
    static const ShopItemData* GetItem(const std::vector<ShopItemData>& data, int id);
    const ShopItemData* GetCharacter(int id) const { return GetItem(_characters, id); }
    const ShopItemData* GetLocation(int id) const { return GetItem(_locations, id); }

    // Nothing when the text is not a catalogue of that shape.
    static std::optional<ShopInfo> FromJson(const std::string& text);

private:
    std::vector<ShopItemData> _characters;
    std::vector<ShopItemData> _locations;
};

}  // namespace game
