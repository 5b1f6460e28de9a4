#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace client {

// What the player asked for on the command line.
struct ClientCommand {
    std::optional<std::string> serverHost;  // empty: an embedded relay in this process
    std::uint16_t serverPort = 0;
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    bool headless = false;
    std::uint64_t frames = 0;  // 0: until the window closes or the process is stopped
    std::filesystem::path screenshot;
    std::optional<std::uint64_t> seed;  // empty: a fresh seed each run
    std::optional<int> location;        // a location's scene index to enter once connected
    std::optional<int> bots;            // companion bots that join the player's location; kept as the setting
    std::string voiceInput;             // empty: the microphone chosen in the settings; "tone" or a WAV file
    int width = 1280;
    int height = 720;
};

// Splits "host:port" (a bracketed IPv6 host, "[::1]:5055", too); nothing when the form or the
// port (1..65535) is wrong.
std::optional<std::pair<std::string, std::uint16_t>> ParseServerAddress(const std::string& text);

// The player's data folder when none is given: $XDG_DATA_HOME/socialgame, ~/.local/share/socialgame,
// or ./data without a home.
std::filesystem::path DefaultDataDir();

}  // namespace client
