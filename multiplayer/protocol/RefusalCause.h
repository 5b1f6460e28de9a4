#pragma once

#include <cstdint>
#include <string_view>

namespace mp::protocol {

// Why the relay did not carry out a member's request; told to that member alone. Values are on the wire.
enum class RefusalCause : uint8_t {
    ObjectShare = 0,         // the member holds its share of the room's objects
    EventShare = 1,          // its share of the room's cached events
    CallShare = 2,           // its share of the room's buffered calls
    ReplayBytesShare = 3,    // its share of the bytes the room replays to joiners
    PropertiesTooLarge = 4,  // the player's or room's properties would pass their size or key limit
};

constexpr RefusalCause EnumLast(RefusalCause) {
    return RefusalCause::PropertiesTooLarge;
}

std::string_view RefusalCauseName(RefusalCause cause);

}  // namespace mp::protocol
