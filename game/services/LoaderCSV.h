#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/services/LocalizationData.h"

namespace engine {
class Log;
}

namespace game {

// The authoring-time loader of the localisation table: fetches the master spreadsheet's rows
// (A2:D: name, English, Russian, Portuguese) and rewrites the resource file from them. Run by the
// authoring tools, never on a device. The address, id and key are settings; the key is never logged.
class LoaderCSV {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    // One HTTP GET: the body, or nothing on a network error.
    using HttpGet = std::function<std::optional<std::string>(const std::string& url, const Headers& headers)>;

    struct Settings {
        std::string baseAddress;             // the spreadsheet service's https address, no trailing path
        std::string spreadsheetId;           // letters, digits, '-' and '_'
        std::string apiKey;                  // sent as "X-Goog-Api-Key"
        std::filesystem::path resourcesDir;  // where LocalizationData.txt is rewritten
    };

    LoaderCSV(Settings settings, HttpGet httpGet, engine::Log& log)
        : _settings(std::move(settings)), _httpGet(std::move(httpGet)), _log(log) {}

    // Fetches the sheet and rewrites the file; false (and the file as it was) on any failure.
    bool LoadSpreadsheet();

    // One item per row, in row order; cells missing at the end of a row (the service leaves out
    // trailing empty cells) read as empty texts.
    static void ConvertToLocalizationData(const std::vector<std::vector<std::string>>& rows,
                                          LocalizationData& data);
    // The rows of the service's answer ({"values": [[cell, ...], ...]}); nothing when it has none or
    // is not of that shape.
    static std::optional<std::vector<std::vector<std::string>>> ParseSheetResponse(const std::string& body);

private:
    bool SettingsAreUsable() const;

    Settings _settings;
    HttpGet _httpGet;
    engine::Log& _log;
};

}  // namespace game
