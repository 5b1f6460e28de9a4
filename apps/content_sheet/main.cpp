// content-sheet: rewrites the localisation table (content/resources/LocalizationData.txt) from the
// authors' master spreadsheet. An authoring tool; the game never runs it.

#include <CLI/CLI.hpp>

#include <iostream>

#include "SheetTool.h"
#include "apps/common/ContentLocation.h"
#include "apps/version/BuildVersion.h"

// Returns 2 when there is no key, 1 when the fetch fails and 0 once the table is written.
int main(int argc, char** argv) {
    CLI::App cli{
        "Rewrites the localisation table from the master spreadsheet (rows A2:D: name, English, "
        "Russian, Portuguese)"};
    cli.set_version_flag("--version", std::string("content-sheet ") + apps::BuildVersion);
    game::LoaderCSV::Settings settings;
    settings.baseAddress = "https://sheets.googleapis.com";
    // Worked out before the option is added, so the help shows the real folder and --resources can
    // replace it.
    settings.resourcesDir = apps::DefaultContentDir(GAME_CONTENT_DIR) / "resources";
    std::filesystem::path keyFile;
    cli.add_option("--base-url", settings.baseAddress, "the spreadsheet service's address")
        ->capture_default_str();
    cli.add_option("--sheet-id", settings.spreadsheetId, "the master spreadsheet's id")->required();
    cli.add_option("--key-file", keyFile, "a file whose first line is the API key (default: $SHEET_API_KEY)");
    cli.add_option("--resources", settings.resourcesDir, "the folder of LocalizationData.txt")
        ->capture_default_str();
    // Returns from main on its own for --help, --version or a missing --sheet-id.
    CLI11_PARSE(cli, argc, argv);

    engine::Log log;
    // The sink is added before the first step that can fail, since both steps explain themselves
    // through this log alone. Errors get a prefix; other lines are printed as they are.
    log.AddSink([](const engine::LogLine& line) {
        std::cerr << (line.level == engine::LogLevel::Error ? "error: " : "") << line.text << "\n";
    });
    const auto key = sheet::ReadApiKey(keyFile, log);
    if (!key) {
        return 2;
    }
    // The key reaches the settings last, after parsing, as it is not an option itself.
    settings.apiKey = *key;
    if (!sheet::FetchSheet(settings, log)) {
        return 1;
    }
    std::cerr << "Wrote " << (settings.resourcesDir / "LocalizationData.txt").string() << "\n";
    return 0;
}
