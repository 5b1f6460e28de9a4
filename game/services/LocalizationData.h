#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/services/TextItem.h"

namespace game {

// The localisation table, as the resource "LocalizationData" holds it:
//   {"LocalizationItems": [{"Name", "EnText", "RuText", "PortuText"}, ...]}
struct LocalizationData {
    std::vector<TextItem> LocalizationItems;  // in sheet order

    // The first item of that name, or null.
    const TextItem* GetLocalizationItem(const std::string& itemName) const;

    std::string ToJson() const;  // indented by four spaces, keys in field order
    // Nothing when the text is not a table of that shape; any white space is accepted.
    static std::optional<LocalizationData> FromJson(const std::string& text);
};

}  // namespace game
