#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "multiplayer/server/redis/RedisConnection.h"

namespace mp::server {

// "redis://host[:port]" (port 6379 when left out) as an endpoint; empty, with error set to what is
// wrong, otherwise. A password in the address is refused: a command line is seen by every user of
// the machine, so the password comes from the environment or a file instead.
std::optional<RedisEndpoint> ParseRedisAddress(std::string_view address, std::string& error);

}  // namespace mp::server
