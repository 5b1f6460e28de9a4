/*
 * Turns the rows of a spreadsheet into the localisation file in one pass: check the settings,
 * fetch, parse, convert, write. Each step that can fail returns before the next begins, so the
 * file is not touched until a whole table has been read. Parsing and conversion are static and use
 * no settings or network, so they can be run on their own.
 */
#include "game/services/LoaderCSV.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/services/LocalizationManager.h"

namespace game {

namespace {
// The range starts at row 2, so the first row of the sheet is not read, and it has no end row, so
// added rows are picked up without a change here.
constexpr const char* RangePath = "/values/A2:D";
constexpr const char* ApiKeyHeader = "X-Goog-Api-Key";

// The spreadsheet id is joined into the request path without escaping, so a character such as '/'
// or '?' would change which address is asked.
bool IsIdCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The key travels in a header, so only over TLS, or to a service on this machine (an authoring
// proxy or a test's own server).
bool IsSafeBaseAddress(const std::string& address) {
    if (address.starts_with("https://")) {
        return true;
    }
    for (const char* loopback : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
        const std::string prefix = loopback;
        // After the prefix the address must end or go on with ':' or '/'. A port after localhost
        // passes; a longer host name that merely begins with localhost does not.
        if (address.starts_with(prefix) && (address.size() == prefix.size() ||
                                            address[prefix.size()] == ':' || address[prefix.size()] == '/')) {
            return true;
        }
    }
    return false;
}
}  // namespace

bool LoaderCSV::SettingsAreUsable() const {
    const auto& s = _settings;
    return IsSafeBaseAddress(s.baseAddress) && !s.apiKey.empty() && !s.spreadsheetId.empty() &&
           std::all_of(s.spreadsheetId.begin(), s.spreadsheetId.end(), IsIdCharacter) &&
           !s.resourcesDir.empty();
}

bool LoaderCSV::LoadSpreadsheet() {
    if (!SettingsAreUsable()) {
        _log.Error("Localization sheet settings are missing or invalid.");
        return false;
    }
    const std::string url = _settings.baseAddress + "/v4/spreadsheets/" + _settings.spreadsheetId + RangePath;
    const auto body = _httpGet(url, {{ApiKeyHeader, _settings.apiKey}});
    if (!body) {
        _log.Info("network error");
        return false;
    }
    const auto rows = ParseSheetResponse(*body);
    if (!rows) {
        _log.Error("Response is broken.");
        return false;
    }
    LocalizationData table;
    ConvertToLocalizationData(*rows, table);
    return LocalizationManager::UpdateLocalizationData(table, _settings.resourcesDir, _log);
}

void LoaderCSV::ConvertToLocalizationData(const std::vector<std::vector<std::string>>& rows,
                                          LocalizationData& data) {
    std::vector<TextItem> items;
    items.reserve(rows.size());
    for (const auto& row : rows) {
        // A row with only a name and an English text gives an item whose Russian and Portuguese
        // are empty. Cells after the fourth are ignored.
        const auto cell = [&row](std::size_t i) { return i < row.size() ? row[i] : std::string(); };
        items.emplace_back(cell(0), cell(1), cell(2), cell(3));
    }
    // Replaces what the table held before; nothing is appended or merged.
    data.LocalizationItems = std::move(items);
}

std::optional<std::vector<std::vector<std::string>>> LoaderCSV::ParseSheetResponse(const std::string& body) {
    // With exceptions turned off, malformed text comes back as a discarded value. The key is
    // checked before it is read because root is const, and indexing a const object by an absent
    // key is not allowed.
    const auto root = nlohmann::json::parse(body, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("values") || !root["values"].is_array()) {
        return std::nullopt;
    }
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : root["values"]) {
        // A single cell that is not a string, such as a bare number, rejects the whole answer, so
        // no partial table gets through. An empty row passes the test and later becomes an item of
        // four empty texts.
        if (!row.is_array() ||
            !std::all_of(row.begin(), row.end(), [](const auto& c) { return c.is_string(); })) {
            return std::nullopt;
        }
        rows.push_back(row.get<std::vector<std::string>>());
    }
    return rows;
}

}  // namespace game
