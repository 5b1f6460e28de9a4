/*
 * Runs each address in a table through ParseRedisAddress and checks the host and port of those
 * that parse, or a fragment of the error text for those that are refused.
 */
#include <gtest/gtest.h>

#include "multiplayer/server/redis/RedisAddress.h"

using namespace mp::server;

TEST(RedisAddress, HostAndPortAreReadAndEverythingElseIsRefusedWithItsReason) {
    struct Case {
        const char* address;
        const char* host;  // nullptr: refused
        uint16_t port;
        // Searched for inside the error, so the rest of the message may change; rows that parse
        // leave it empty and it is not read.
        const char* reason;
    };
    const Case cases[] = {
        {"redis://127.0.0.1:6380", "127.0.0.1", 6380, ""},
        {"redis://cache.internal", "cache.internal", 6379, ""},
        {"127.0.0.1:6379", nullptr, 0, "starts with redis://"},
        {"redis://:secret@127.0.0.1:6379", nullptr, 0, "password does not belong"},
        {"redis://127.0.0.1:6379/2", nullptr, 0, "only host and port"},
        {"redis://127.0.0.1:0", nullptr, 0, "from 1 to 65535"},
        {"redis://127.0.0.1:70000", nullptr, 0, "from 1 to 65535"},
        {"redis://127.0.0.1:63x", nullptr, 0, "from 1 to 65535"},
        {"redis://:6379", nullptr, 0, "no host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        std::string error;
        auto endpoint = ParseRedisAddress(c.address, error);
        if (c.host == nullptr) {
            EXPECT_FALSE(endpoint);
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        } else {
            // Fatal, because the next two checks dereference the endpoint.
            ASSERT_TRUE(endpoint) << error;
            EXPECT_EQ(endpoint->host, c.host);
            EXPECT_EQ(endpoint->port, c.port);
        }
    }
}
