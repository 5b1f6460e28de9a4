#pragma once

#include <cstdint>

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"

namespace game {

// The 64-bit form in which a local date-time travels between clients: bits 63-62 are the kind
// (10 = local), bits 61-0 the instant as universal ticks (plus 2^62 when negative). A receiver
// reads the instant back in its own time zone, so clients in different zones agree on it.
std::int64_t PackLocalDateTime(const engine::DateTime& local, std::int64_t utcOffsetTicks);
std::int64_t PackLocalDateTime(const engine::IClock& clock);  // the clock's current local time

// The receiver's local date-time of a packed instant.
engine::DateTime UnpackToLocal(std::int64_t packed, const engine::IClock& clock);

}  // namespace game
