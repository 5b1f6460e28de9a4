#pragma once

#include <optional>
#include <span>
#include <string>

#include "multiplayer/server/redis/RedisConnection.h"
#include "multiplayer/server/redis/RedisReply.h"

namespace mp::server {

// A Lua script that Redis runs atomically: sent by its digest, and whole only when the server does
// not know it yet (first use, or after a restart of Redis).
class RedisScript {
public:
    explicit RedisScript(std::string source);

    // Empty when there is no answer; a script's error is an answer (RedisReply::IsError).
    std::optional<RedisReply> Run(RedisConnection& connection, std::span<const std::string> args) const;

    const std::string& Digest() const { return _digest; }

private:
    std::string _source;
    std::string _digest;  // SHA-1 of the source in hex, the name Redis caches it under
};

}  // namespace mp::server
