#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mp::bench {

// Latencies in microseconds, counted in buckets of about 3 % width from 1 µs to about 70 minutes, so
// that client processes can send theirs to the driver as one line and the driver can add them up.
class LatencyHistogram {
public:
    static constexpr int kSubBuckets = 32;  // per power of two
    static constexpr int kPowers = 32;

    void Add(int64_t micros);
    void Merge(const LatencyHistogram& other);
    uint64_t Count() const { return _count; }
    // The smallest latency at or above the given share (0..1) of all counted ones; 0 when empty.
    double QuantileMs(double share) const;

    // Non-empty buckets as "index:count" pairs separated by commas; "-" when empty.
    std::string Serialize() const;
    static std::optional<LatencyHistogram> Parse(std::string_view text);

private:
    static int BucketOf(int64_t micros);
    static double UpperMicros(int bucket);

    std::array<uint64_t, kSubBuckets * kPowers> _buckets{};
    uint64_t _count = 0;
};

}  // namespace mp::bench
