/*
 * Converts tick counts to calendar fields and back, and both to and from text. std::chrono does
 * the calendar arithmetic on whole days from 1970-01-01, while the time of day is worked out
 * separately. Both text writers go through ToCivil; FromIsoText validates its input before calling
 * FromCivil, which checks nothing itself. Kind is only a label here and never shifts the time.
 */
#include "engine/core/DateTime.h"

#include <cctype>
#include <chrono>
#include <cstdio>

namespace engine {

namespace {
constexpr std::int64_t TicksOfDaysSinceEpoch(std::int64_t days) {
    return DateTime::UnixEpochTicks + days * DateTime::TicksPerDay;
}
}  // namespace

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second, Kind kind) {
    using namespace std::chrono;
    // A day past the end of its month rolls over: 30 February 2023 becomes 2 March. The month must
    // be within 1..12.
    const sys_days date =
        year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                       std::chrono::day{static_cast<unsigned>(day)}};
    const std::int64_t days = date.time_since_epoch().count();
    const std::int64_t secondsOfDay = hour * 3600LL + minute * 60LL + second;
    return {TicksOfDaysSinceEpoch(days) + secondsOfDay * TicksPerSecond, kind};
}

DateTime::Civil DateTime::ToCivil() const {
    using namespace std::chrono;
    std::int64_t sinceEpoch = ticks - UnixEpochTicks;
    std::int64_t days = sinceEpoch / TicksPerDay;
    std::int64_t rest = sinceEpoch % TicksPerDay;
    // Division truncates toward zero, so instants before 1970 need correcting. One second before
    // the epoch gives day 0 and rest -10,000,000, which becomes day -1 and 863,990,000,000, that
    // is 23:59:59.
    if (rest < 0) {
        rest += TicksPerDay;
        --days;
    }
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    // Fractions of a second are dropped here, so only whole-second instants survive a round trip
    // through text.
    const std::int64_t seconds = rest / TicksPerSecond;
    return {static_cast<int>(ymd.year()),
            static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(seconds / 3600),
            static_cast<int>((seconds / 60) % 60),
            static_cast<int>(seconds % 60)};
}

std::string DateTime::ToString() const {
    const Civil c = ToCivil();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour,
                  c.minute, c.second);
    return text;
}

}  // namespace engine

namespace engine {

std::string DateTime::ToIsoText() const {
    const Civil c = ToCivil();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day, c.hour,
                  c.minute, c.second);
    return text;
}

std::optional<DateTime> DateTime::FromIsoText(std::string_view text, Kind kind) {
    static constexpr std::string_view Pattern = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != Pattern.size()) {
        return std::nullopt;
    }
    // A 'd' accepts any digit and other characters must match exactly. This has to come before
    // number, which subtracts '0' without checking.
    for (std::size_t i = 0; i < Pattern.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (Pattern[i] == 'd' ? !digit : text[i] != Pattern[i]) {
            return std::nullopt;
        }
    }
    const auto number = [text](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) {
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // Year 0 is valid to std::chrono but lies before tick 0, hence its own test. date.ok() refuses
    // days such as 2023-02-29, and 24:00:00 or a leap second 60 is refused too.
    if (year < 1 || !date.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return FromCivil(year, month, day, hour, minute, second, kind);
}

}  // namespace engine
