/*
 * Checks that a local time packed into 64 bits comes back as the same instant on a client in
 * another time zone. One test goes through the bit layout and a second zone, the other through a
 * time whose universal value is negative.
 */
#include "game/net/PackedDateTime.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::DateTime;

TEST(PackedDateTime, ZonesAgreeOnTheInstant) {
    // Sent at 00:30 local, two hours ahead of universal time.
    engine::ManualClock sender(DateTime::FromCivil(2026, 3, 9, 22, 30, 0, DateTime::Kind::Utc), +2);
    const std::int64_t packed = PackLocalDateTime(sender);

    // Unsigned, so that shifting right brings in zeros and not copies of the top bit.
    const auto bits = static_cast<std::uint64_t>(packed);
    EXPECT_TRUE(bits >> 63) << "bit 63 marks a local time";
    EXPECT_FALSE((bits >> 62) & 1) << "bit 62 is clear for a local time";
    EXPECT_EQ(static_cast<std::int64_t>(bits & ((1ULL << 62) - 1)),
              DateTime::FromCivil(2026, 3, 9, 22, 30).ticks)
        << "the payload carries 22:30 universal time of the day before";

    // The same instant read at one hour behind: 22:30 universal becomes 21:30.
    engine::ManualClock receiver(sender.UtcNow(), -1);
    const DateTime local = UnpackToLocal(packed, receiver);
    EXPECT_EQ(local.ToString(), "2026-03-09 21:30:00");
    EXPECT_EQ(local.kind, DateTime::Kind::Local);
}

TEST(PackedDateTime, InstantsBeforeTheEpochWrapAndComeBack) {
    // 00:30 on the first day at +2 is before tick 0 in universal time.
    const DateTime local = DateTime::FromCivil(1, 1, 1, 0, 30, 0, DateTime::Kind::Local);
    const std::int64_t offset = 2 * 3600 * DateTime::TicksPerSecond;
    // 00:30 less two hours is 5400 seconds before tick 0. That negative count has to survive the
    // 62-bit payload and regain its sign before the offset is added back.
    const std::int64_t packed = PackLocalDateTime(local, offset);
    engine::ManualClock sameZone(DateTime{}, +2);
    EXPECT_EQ(UnpackToLocal(packed, sameZone).ticks, local.ticks);
}

}  // namespace
}  // namespace game
