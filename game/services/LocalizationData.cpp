/*
 * Converts the localisation table to JSON and back, and finds an item by its name. Both
 * conversions spell out the same keys, so a renamed or added field has to change in both or a
 * written file will not read back. Reading is all or nothing.
 */
#include "game/services/LocalizationData.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "game/core/JsonFields.h"

namespace game {

using Json = nlohmann::ordered_json;
using namespace json_fields;

// Scans from the front, so a later duplicate of a name is never found. The pointer leads into the
// vector and stops being valid once LocalizationItems is changed or the table is destroyed.
const TextItem* LocalizationData::GetLocalizationItem(const std::string& itemName) const {
    const auto it = std::find_if(LocalizationItems.begin(), LocalizationItems.end(),
                                 [&](const TextItem& item) { return item.Name == itemName; });
    return it == LocalizationItems.end() ? nullptr : &*it;
}

std::string LocalizationData::ToJson() const {
    // Made an array explicitly so that a table without items is written as [] and not as null.
    Json items = Json::array();
    for (const auto& item : LocalizationItems) {
        Json entry;
        entry["Name"] = item.Name;
        entry["EnText"] = item.EnText;
        entry["RuText"] = item.RuText;
        entry["PortuText"] = item.PortuText;
        items.push_back(std::move(entry));
    }
    Json root;
    root["LocalizationItems"] = std::move(items);
    return root.dump(4, ' ', false, Json::error_handler_t::replace);
}

std::optional<LocalizationData> LocalizationData::FromJson(const std::string& text) {
    const auto root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !HasArray(root, "LocalizationItems")) {
        return std::nullopt;
    }
    LocalizationData data;
    for (const auto& e : root["LocalizationItems"]) {
        // One entry with a field missing rejects the whole table.
        if (!HasString(e, "Name") || !HasString(e, "EnText") || !HasString(e, "RuText") ||
            !HasString(e, "PortuText")) {
            return std::nullopt;
        }
        data.LocalizationItems.emplace_back(e["Name"].get<std::string>(), e["EnText"].get<std::string>(),
                                            e["RuText"].get<std::string>(),
                                            e["PortuText"].get<std::string>());
    }
    return data;
}

}  // namespace game
