#pragma once

#include <cstdint>

#include "engine/core/DateTime.h"

namespace engine {

// The wall clock of one client. Injected so tests choose the date, the time and the time zone.
class IClock {
public:
    virtual ~IClock() = default;
    virtual DateTime UtcNow() const = 0;
    // Offset of local time from universal time at the given universal instant, in ticks.
    virtual std::int64_t UtcOffsetTicks(const DateTime& utcInstant) const = 0;

    DateTime Now() const {  // local date-time
        const DateTime utc = UtcNow();
        return {utc.ticks + UtcOffsetTicks(utc), DateTime::Kind::Local};
    }
};

// The machine's clock and time zone.
class SystemClock final : public IClock {
public:
    DateTime UtcNow() const override;
    std::int64_t UtcOffsetTicks(const DateTime& utcInstant) const override;
};

// A clock that only moves when told: tests and deterministic bots.
class ManualClock final : public IClock {
public:
    explicit ManualClock(DateTime utcNow = DateTime::FromCivil(2026, 1, 1, 12, 0, 0, DateTime::Kind::Utc),
                         double utcOffsetHours = 0)
        : _utcNow(utcNow),
          _offsetTicks(static_cast<std::int64_t>(utcOffsetHours * 3600 * DateTime::TicksPerSecond)) {}

    DateTime UtcNow() const override { return _utcNow; }
    std::int64_t UtcOffsetTicks(const DateTime&) const override { return _offsetTicks; }

    void SetUtcNow(DateTime utcNow) { _utcNow = utcNow; }
    void SetUtcOffsetHours(double hours) {
        _offsetTicks = static_cast<std::int64_t>(hours * 3600 * DateTime::TicksPerSecond);
    }
    void Advance(double seconds) { _utcNow = _utcNow.AddSeconds(seconds); }

private:
    DateTime _utcNow;
    std::int64_t _offsetTicks;
};

}  // namespace engine
