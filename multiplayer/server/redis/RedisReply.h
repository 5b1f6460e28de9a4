#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mp::server {

// One answer of Redis, copied out of hiredis so that it outlives the call.
struct RedisReply {
    enum class Kind { Nil, Integer, String, Status, Error, Array };
    Kind kind = Kind::Nil;
    int64_t integer = 0;
    std::string text;  // of a string, a status or an error
    std::vector<RedisReply> elements;

    bool IsNil() const { return kind == Kind::Nil; }
    bool IsError() const { return kind == Kind::Error; }
    bool IsInteger() const { return kind == Kind::Integer; }
    bool IsString() const { return kind == Kind::String; }
    bool IsArray() const { return kind == Kind::Array; }
};

}  // namespace mp::server
