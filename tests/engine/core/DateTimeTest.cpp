/*
 * Checks DateTime against known calendar dates, in both directions between civil fields, ticks and
 * text, and then ManualClock, which derives local time from a UTC instant. Ticks count from the
 * first of January of year 1, so that date is zero and the Unix epoch is a large positive number.
 * The tables favour the places where calendar arithmetic tends to slip: leap days, year ends and
 * the first and last dates of the range.
 */
#include "engine/core/DateTime.h"

#include "engine/core/Clock.h"

#include <gtest/gtest.h>

namespace {

using engine::DateTime;

TEST(DateTime, CivilConversionsRoundTrip) {
    struct Case {
        int year, month, day, hour, minute, second;
        std::int64_t ticks;  // where known; -1 otherwise
        const char* text;
    };
    // The 1969 row lies one second before the Unix epoch, where a conversion based on that epoch
    // would have to round negative values downwards. The year 2000 is a leap year although it ends
    // a century, because it is divisible by 400.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, "0001-01-01 00:00:00"},
        {1970, 1, 1, 0, 0, 0, DateTime::UnixEpochTicks, "1970-01-01 00:00:00"},
        {1969, 12, 31, 23, 59, 59, DateTime::UnixEpochTicks - DateTime::TicksPerSecond,
         "1969-12-31 23:59:59"},
        {2024, 2, 29, 12, 30, 5, -1, "2024-02-29 12:30:05"},
        {2000, 2, 29, 0, 0, 0, -1, "2000-02-29 00:00:00"},
        {2026, 12, 31, 23, 59, 59, -1, "2026-12-31 23:59:59"},
        {9999, 12, 31, 23, 59, 59, 3'155'378'975'990'000'000, "9999-12-31 23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DateTime t = DateTime::FromCivil(c.year, c.month, c.day, c.hour, c.minute, c.second);
        // Rows marked -1 skip the tick comparison and are checked by the round trip and the text
        // alone.
        if (c.ticks >= 0) {
            EXPECT_EQ(t.ticks, c.ticks);
        }
        const DateTime::Civil back = t.ToCivil();
        EXPECT_EQ(back.year, c.year);
        EXPECT_EQ(back.month, c.month);
        EXPECT_EQ(back.day, c.day);
        EXPECT_EQ(back.hour, c.hour);
        EXPECT_EQ(back.minute, c.minute);
        EXPECT_EQ(back.second, c.second);
        EXPECT_EQ(t.ToString(), c.text);
    }
}

// Adding 45 s to 23:59:30 on New Year's Eve carries through minute, day and year, and the kind is
// kept. 28 February plus one day gives the 29th in 2024, while one second before 1 March 2023 is
// still the 28th.
TEST(DateTime, ArithmeticCrossesDaysYearsAndLeapDays) {
    const DateTime eve = DateTime::FromCivil(2023, 12, 31, 23, 59, 30, DateTime::Kind::Utc);
    const DateTime later = eve.AddSeconds(45);
    EXPECT_EQ(later.ToString(), "2024-01-01 00:00:15");
    EXPECT_EQ(later.kind, DateTime::Kind::Utc);
    EXPECT_DOUBLE_EQ(later.TotalSecondsSince(eve), 45.0);
    EXPECT_EQ(DateTime::FromCivil(2024, 2, 28).AddSeconds(86400).ToString(), "2024-02-29 00:00:00");
    EXPECT_EQ(DateTime::FromCivil(2023, 3, 1).AddSeconds(-1).ToString(), "2023-02-28 23:59:59");
    // Fractions of a second are kept in the ticks even though the text does not show them.
    EXPECT_EQ(DateTime::FromCivil(2024, 1, 1).AddSeconds(0.5).ticks - DateTime::FromCivil(2024, 1, 1).ticks,
              DateTime::TicksPerSecond / 2);
}

TEST(DateTime, IsoTextRoundTripsToTheSecondAndRefusesAnythingElse) {
    const DateTime t = DateTime::FromCivil(2026, 12, 24, 9, 5, 7, DateTime::Kind::Local).AddSeconds(0.75);
    // The extra 0.75 s is cut off, not rounded up to 09:05:08, so reading the text back gives the
    // whole second.
    EXPECT_EQ(t.ToIsoText(), "2026-12-24T09:05:07");
    const auto back = DateTime::FromIsoText(t.ToIsoText(), DateTime::Kind::Local);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, DateTime::FromCivil(2026, 12, 24, 9, 5, 7, DateTime::Kind::Local));
    EXPECT_EQ(DateTime{}.ToIsoText(), "0001-01-01T00:00:00");
    EXPECT_EQ(DateTime::FromIsoText("0001-01-01T00:00:00")->ticks, 0);
    // The format is exact: a space instead of the T, a trailing Z or a letter among the digits is
    // refused, and so are well-formed texts with impossible values, such as 30 February, hour 24
    // or year 0.
    for (const char* bad : {"", "2026-12-24 09:05:07", "24.12.2026 09:05:07", "2026-02-30T00:00:00",
                            "2026-12-24T24:00:00", "2026-12-24T09:60:00", "0000-01-01T00:00:00",
                            "2026-12-24T09:05:07Z", "2026-1a-24T09:05:07", "12/24/2026 9:05:07 AM"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(DateTime::FromIsoText(bad).has_value());
    }
}

// The clock holds UTC and adds the offset on reading. 22:00 plus 3 hours is 01:00 on the next day.
// After an hour's advance it is 23:00 UTC, and an offset of -5.5 hours gives 17:30 on the first
// day again.
TEST(DateTime, ManualClockAppliesItsOffsetToLocalTime) {
    engine::ManualClock clock(DateTime::FromCivil(2026, 3, 1, 22, 0, 0, DateTime::Kind::Utc), 3.0);
    EXPECT_EQ(clock.Now().ToString(), "2026-03-02 01:00:00");
    EXPECT_EQ(clock.Now().kind, DateTime::Kind::Local);
    clock.Advance(3600);
    clock.SetUtcOffsetHours(-5.5);
    EXPECT_EQ(clock.Now().ToString(), "2026-03-01 17:30:00");
}

}  // namespace
