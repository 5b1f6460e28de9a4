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

// The protocol version a connect request of any version states, read without decoding the rest: a
// client of another version may lay out its other fields differently. Empty for other frames.
std::optional<uint16_t> PeekConnectVersion(std::span<const uint8_t> frame);

}  // namespace mp::protocol
