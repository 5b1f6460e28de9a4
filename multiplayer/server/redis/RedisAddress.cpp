#include "multiplayer/server/redis/RedisAddress.h"

#include <charconv>

namespace mp::server {

std::optional<RedisEndpoint> ParseRedisAddress(std::string_view address, std::string& error) {
    constexpr std::string_view kScheme = "redis://";
    if (!address.starts_with(kScheme)) {
        error = "a Redis address starts with redis://";
        return std::nullopt;
    }
    std::string_view rest = address.substr(kScheme.size());
    // Checked before the slash, so an address with both gets the message about the password.
    if (rest.find('@') != std::string_view::npos) {
        error = "a password does not belong in the Redis address; give it in the environment or a file";
        return std::nullopt;
    }
    if (rest.find('/') != std::string_view::npos) {
        error = "a Redis address names only host and port";
        return std::nullopt;
    }
    RedisEndpoint endpoint;
    const size_t colon = rest.rfind(':');
    // Without a colon the count is npos, which takes all of rest, and the port keeps its default.
    endpoint.host = std::string(rest.substr(0, colon));
    if (colon != std::string_view::npos) {
        const std::string_view port = rest.substr(colon + 1);
        unsigned value = 0;
        auto [end, failed] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The end check refuses trailing characters, as in "6379x"; an empty port, as in "host:",
        // fails in from_chars.
        if (failed != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) {
            error = "the Redis port must be a number from 1 to 65535";
            return std::nullopt;
        }
        endpoint.port = static_cast<uint16_t>(value);
    }
    if (endpoint.host.empty()) {
        error = "the Redis address has no host";
        return std::nullopt;
    }
    return endpoint;
}

}  // namespace mp::server
