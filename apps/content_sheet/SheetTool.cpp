/*
 * Supplies the two steps of the sheet import: finding the API key, then downloading through a
 * callback that LoaderCSV calls with the address and headers. Failures are logged here and passed
 * on as an empty optional.
 */
#include "SheetTool.h"

#include <cstdlib>

#include "engine/core/Files.h"
#include "platform/http/HttpClient.h"

namespace sheet {

std::optional<std::string> ReadApiKey(const std::filesystem::path& keyFile, engine::Log& log) {
    std::string key;
    // A named file that cannot be read is an error; the environment is not tried in its place.
    if (!keyFile.empty()) {
        const auto text = engine::ReadWholeFile(keyFile);
        if (!text) {
            log.Error("The API key file " + keyFile.string() + " cannot be read.");
            return std::nullopt;
        }
        // Cuts at the first line end, so "abc\r\n" gives "abc"; without a line end the whole text
        // is the key.
        key = text->substr(0, text->find_first_of("\r\n"));
    } else if (const char* value = std::getenv("SHEET_API_KEY"); value != nullptr) {
        key = value;
    }
    if (key.empty()) {
        log.Error("No API key: give --key-file or set SHEET_API_KEY.");
        return std::nullopt;
    }
    return key;
}

bool FetchSheet(const game::LoaderCSV::Settings& settings, engine::Log& log) {
    auto get = [&log](const std::string& url,
                      const game::LoaderCSV::Headers& headers) -> std::optional<std::string> {
        const platform::HttpResponse response =
            platform::PerformRequest(platform::HttpRequest::Get(url, headers));
        if (!response.error.empty()) {
            log.Error("The sheet service cannot be reached: " + response.error + ".");
            return std::nullopt;
        }
        // The transport worked, but a status such as 403 carries no sheet, so its body is not
        // handed to the loader.
        if (response.status < 200 || response.status >= 300) {
            log.Error("The sheet service answered with status " + std::to_string(response.status) +
                      " (check the sheet id and the key).");
            return std::nullopt;
        }
        return response.body;
    };
    return game::LoaderCSV(settings, get, log).LoadSpreadsheet();
}

}  // namespace sheet
