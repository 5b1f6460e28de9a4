#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "game/services/LoaderCSV.h"

namespace sheet {

// Where the API key comes from: a file named on the command line (first line) or, without one, the
// environment variable SHEET_API_KEY. Never the command line itself, which other users can read.
std::optional<std::string> ReadApiKey(const std::filesystem::path& keyFile, engine::Log& log);

// Fetches the localisation sheet over HTTP and rewrites LocalizationData.txt below the settings'
// resources folder; false (the file as it was) on any failure, told in the log.
bool FetchSheet(const game::LoaderCSV::Settings& settings, engine::Log& log);

}  // namespace sheet
