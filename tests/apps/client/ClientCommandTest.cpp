/*
 * Checks two helpers of the client's command line: the parser that splits a server address into
 * host and port, and the choice of the default data folder from the environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ClientCommand.h"

namespace client {
namespace {

TEST(ClientCommand, ServerAddressesParseOnlyWithAHostAndAPortInRange) {
    struct Case {
        std::string text;
        std::optional<std::pair<std::string, std::uint16_t>> expected;
    };
    // A port must be a whole number from 1 to 65535. An IPv6 host needs brackets, which are
    // dropped from the result; without them its colons cannot be told from the one before the
    // port.
    const std::vector<Case> cases{
        {"127.0.0.1:5055", {{"127.0.0.1", 5055}}},
        {"relay.example:1", {{"relay.example", 1}}},
        {"[::1]:65535", {{"::1", 65535}}},
        {"localhost", std::nullopt},
        {":5055", std::nullopt},
        {"host:", std::nullopt},
        {"host:0", std::nullopt},
        {"host:65536", std::nullopt},
        {"host:50x", std::nullopt},
        {"host:-1", std::nullopt},
        {"::1:5055", std::nullopt},
        {"[::1]5055", std::nullopt},
        {"[::1]:", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseServerAddress(c.text), c.expected);
    }
}

TEST(ClientCommand, TheDefaultDataFolderFollowsXdgThenHome) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Copied, because setenv may invalidate the text getenv returned. The old pointer later serves
    // only to tell whether the variable was set.
    const std::string savedXdg = xdg ? xdg : "";
    setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(DefaultDataDir(), std::filesystem::path("/xdg/socialgame"));
    setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
    // Skipped where HOME is missing or relative, as there is then no known folder to expect.
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        EXPECT_EQ(DefaultDataDir(), std::filesystem::path(home) / ".local/share/socialgame");
    }
    xdg ? setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace client
