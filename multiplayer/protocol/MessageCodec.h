#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "multiplayer/protocol/DecodeLimits.h"
#include "multiplayer/protocol/Messages.h"

namespace mp::protocol {

std::vector<uint8_t> EncodeMessage(const Message& message);

// Decodes one whole frame. Empty on any fault (oversized, truncated, unknown type, a bound broken,
// trailing bytes); error, when given, then says which.
std::optional<Message> DecodeMessage(std::span<const uint8_t> frame, const DecodeLimits& limits,
                                     std::string* error = nullptr);

}  // namespace mp::protocol
