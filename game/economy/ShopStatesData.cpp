/*
 * Turns the list of item states into compact JSON text and back, keeping its order both ways.
 * Reading takes a text whole or not at all: one entry with a missing or wrongly typed field makes
 * the result empty, so a caller never gets a partly filled list.
 */
#include "game/economy/ShopStatesData.h"

#include <nlohmann/json.hpp>

#include "game/core/JsonFields.h"

namespace game {

using Json = nlohmann::ordered_json;
using namespace json_fields;

std::string ShopStatesData::ToJson() const {
    Json states = Json::array();
    for (const auto& s : ItemStates) {
        Json entry;
        entry["Id"] = s.Id;
        entry["IsBought"] = s.IsBought;
        entry["BoughtRank"] = s.BoughtRank;
        states.push_back(std::move(entry));
    }
    Json root;
    root["ItemStates"] = std::move(states);
    return root.dump();
}

std::optional<ShopStatesData> ShopStatesData::FromJson(const std::string& text) {
    // With exceptions switched off, malformed text gives a discarded value, which the next test
    // turns into an empty result.
    const auto root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !HasArray(root, "ItemStates")) {
        return std::nullopt;
    }
    ShopStatesData data;
    for (const auto& e : root["ItemStates"]) {
        if (!HasInt(e, "Id") || !HasBool(e, "IsBought") || !HasInt(e, "BoughtRank")) {
            return std::nullopt;
        }
        data.ItemStates.emplace_back(e["Id"].get<int>(), e["IsBought"].get<bool>(),
                                     e["BoughtRank"].get<int>());
    }
    return data;
}

}  // namespace game
