#include "engine/core/DateTime.h"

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
    if (rest < 0) {
        rest += TicksPerDay;
        --days;
    }
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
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
