#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace mp::protocol {

// The environment variable that carries the relay's application key for the relay, the game and bots,
// so that the key never stands on a command line that `ps` shows.
inline constexpr const char* kAppKeyEnvironment = "RELAY_APP_KEY";

struct AppKeyResult {
    std::string key;    // empty: no key
    std::string error;  // not empty: the key could not be read, and this says why
};

// The key from keyFile (its first line, without the line end) when one is given, otherwise from the
// environment variable, otherwise none. An unreadable or empty key file is an error, never "no key".
AppKeyResult LoadAppKey(const std::optional<std::filesystem::path>& keyFile);

}  // namespace mp::protocol
