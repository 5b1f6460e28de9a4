/*
 * Reads the system's time and zone and expresses both in DateTime ticks.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {

DateTime SystemClock::UtcNow() const {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    // One microsecond is 10 ticks.
    return {DateTime::UnixEpochTicks + sinceEpoch * 10, DateTime::Kind::Utc};
}

std::int64_t SystemClock::UtcOffsetTicks(const DateTime& utcInstant) const {
    const std::time_t seconds =
        static_cast<std::time_t>((utcInstant.ticks - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond);
    std::tm local{};
    // The zone is evaluated at the given instant, so daylight saving follows that date. Two hours
    // ahead gives 7200 seconds, or 72,000,000,000 ticks.
    localtime_r(&seconds, &local);
    return static_cast<std::int64_t>(local.tm_gmtoff) * DateTime::TicksPerSecond;
}

}  // namespace engine
