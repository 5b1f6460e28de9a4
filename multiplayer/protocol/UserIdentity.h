#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mp::protocol {

// A player's user id is derived from a secret only its installation holds, so the relay can check a
// login: knowing an id, which every room may see, never lets anyone log in as it.
using UnguessableSource = std::function<uint64_t()>;  // uniform 64-bit draws nobody can predict

// 32 hex digits of 128 bits from source.
std::string NewUserSecret(const UnguessableSource& source);
// The id that belongs to secret: 32 hex digits of a SHA-256 of it.
std::string UserIdForSecret(std::string_view secret);
// Whether secret is the one userId was derived from; compares without an early exit.
bool ProvesUserId(std::string_view userId, std::string_view secret);

}  // namespace mp::protocol
