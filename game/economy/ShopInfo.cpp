/*
 * Turns the catalogue text into two item lists, accepting it as a whole or not at all, and finds
 * entries in them by id with a linear search.
 */
#include "game/economy/ShopInfo.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "game/core/JsonFields.h"

namespace game {

namespace {
using namespace json_fields;

// One entry with a missing or mistyped field rejects the entire array; an empty array is valid and
// gives an empty list.
std::optional<std::vector<ShopItemData>> ItemsFromJson(const nlohmann::json& array) {
    std::vector<ShopItemData> items;
    for (const auto& e : array) {
        if (!HasInt(e, "Id") || !HasInt(e, "Price") || !HasInt(e, "RequiredLevel") || !HasString(e, "Icon")) {
            return std::nullopt;
        }
        items.push_back({e["Id"].get<int>(), e["Price"].get<int>(), e["RequiredLevel"].get<int>(),
                         e["Icon"].get<std::string>()});
    }
    return items;
}
}  // namespace

// The pointer refers into data itself, so it is valid only while that vector lives and is not
// changed.
const ShopItemData* ShopInfo::GetItem(const std::vector<ShopItemData>& data, int id) {
    const auto it =
        std::find_if(data.begin(), data.end(), [id](const ShopItemData& d) { return d.Id == id; });
    return it == data.end() ? nullptr : &*it;
}

std::optional<ShopInfo> ShopInfo::FromJson(const std::string& text) {
    // With exceptions turned off, malformed text gives a discarded value instead of a throw. The
    // array checks must precede the lookups below, since reading a missing key from a const json
    // object is undefined.
    const auto root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !HasArray(root, "Characters") || !HasArray(root, "Locations")) {
        return std::nullopt;
    }
    auto characters = ItemsFromJson(root["Characters"]);
    auto locations = ItemsFromJson(root["Locations"]);
    if (!characters || !locations) {
        return std::nullopt;
    }
    return ShopInfo(std::move(*characters), std::move(*locations));
}

}  // namespace game
