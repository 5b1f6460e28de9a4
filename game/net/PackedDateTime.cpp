/*
 * Turns a local date-time into one 64-bit number and back, subtracting the sender's offset when
 * packing and adding the receiver's when unpacking.
 */
#include "game/net/PackedDateTime.h"

namespace game {

namespace {
constexpr std::uint64_t LocalKindBit = 1ULL << 63;
constexpr std::uint64_t UtcKindBit = 1ULL << 62;
constexpr std::int64_t TicksCeiling = 1LL << 62;
constexpr std::uint64_t TicksMask = static_cast<std::uint64_t>(TicksCeiling) - 1;
}  // namespace

std::int64_t PackLocalDateTime(const engine::DateTime& local, std::int64_t utcOffsetTicks) {
    std::int64_t utcTicks = local.ticks - utcOffsetTicks;
    if (utcTicks < 0) {
        // A negative instant wraps to the top of the 62-bit range: -5 becomes 2^62 - 5, so its
        // sign bits cannot spill into the kind bits.
        utcTicks += TicksCeiling;
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(utcTicks) | LocalKindBit);
}

std::int64_t PackLocalDateTime(const engine::IClock& clock) {
    const engine::DateTime utc = clock.UtcNow();
    const std::int64_t offset = clock.UtcOffsetTicks(utc);
    return PackLocalDateTime({utc.ticks + offset, engine::DateTime::Kind::Local}, offset);
}

engine::DateTime UnpackToLocal(std::int64_t packed, const engine::IClock& clock) {
    const auto bits = static_cast<std::uint64_t>(packed);
    std::int64_t ticks = static_cast<std::int64_t>(bits & TicksMask);
    const bool carriesInstant = (bits & LocalKindBit) || (bits & UtcKindBit);
    if (!carriesInstant) {
        // A date-time of no kind names no instant: it is taken as it stands.
        return {ticks, engine::DateTime::Kind::Local};
    }
    // Values less than a day below 2^62 are taken as wrapped negatives, so 2^62 - 5 reads back as
    // -5.
    if (ticks > TicksCeiling - engine::DateTime::TicksPerDay) {
        ticks -= TicksCeiling;
    }
    const engine::DateTime utc{ticks, engine::DateTime::Kind::Utc};
    return {ticks + clock.UtcOffsetTicks(utc), engine::DateTime::Kind::Local};
}

}  // namespace game
