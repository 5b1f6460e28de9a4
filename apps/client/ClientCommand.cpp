/*
 * Turns a typed server address into host and port, and picks the player's data folder from the
 * environment.
 */
#include "ClientCommand.h"

#include <charconv>
#include <cstdlib>

namespace client {

std::optional<std::pair<std::string, std::uint16_t>> ParseServerAddress(const std::string& text) {
    std::string host;
    std::string port;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
            return std::nullopt;
        }
        // In "[::1]:5055" the bracket closes at index 4, so the host is the 3 characters from
        // index 1 and the port starts at index 6.
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const auto colon = text.rfind(':');
        // A second colon without brackets is refused, since it would be unclear where the host
        // ends.
        if (colon == std::string::npos || text.find(':') != colon) {
            return std::nullopt;
        }
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first character that is not a digit, so "5055x" is caught by
    // comparing end.
    if (host.empty() || port.empty() || error != std::errc{} || end != port.data() + port.size() ||
        value == 0 || value > 65535) {
        return std::nullopt;
    }
    return std::pair{host, static_cast<std::uint16_t>(value)};
}

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        return std::filesystem::path(xdg) / "socialgame";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        return std::filesystem::path(home) / ".local" / "share" / "socialgame";
    }
    return "data";
}

}  // namespace client
