#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A calendar instant counted in 100-nanosecond ticks since 0001-01-01 00:00:00.
struct DateTime {
    enum class Kind { Unspecified, Utc, Local };

    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = 864'000'000'000;
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 00:00

    std::int64_t ticks = 0;
    Kind kind = Kind::Unspecified;

    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              Kind kind = Kind::Unspecified);

    struct Civil {
        int year, month, day, hour, minute, second;
    };
    Civil ToCivil() const;

    double TotalSecondsSince(const DateTime& earlier) const {
        return static_cast<double>(ticks - earlier.ticks) / TicksPerSecond;
    }
    DateTime AddSeconds(double seconds) const {
        return {ticks + static_cast<std::int64_t>(seconds * TicksPerSecond), kind};
    }
    std::string ToString() const;  // "yyyy-MM-dd HH:mm:ss"
    // The stored form, ISO 8601 to the whole second and free of any culture: "yyyy-MM-ddTHH:mm:ss".
    std::string ToIsoText() const;
    // Reads exactly the ToIsoText form; nothing for any other text or an impossible date or time.
    static std::optional<DateTime> FromIsoText(std::string_view text, Kind kind = Kind::Unspecified);

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

}  // namespace engine
