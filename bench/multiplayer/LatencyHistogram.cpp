/*
 * Counts latencies in buckets whose width grows with the value, so that the relative error stays
 * about the same over the whole range. Add and Merge only raise counters, and quantiles are found
 * by walking the buckets upwards. Serialize and Parse carry the counts between processes as text.
 * The total always equals the sum of the buckets, which QuantileMs relies on.
 */
#include "bench/multiplayer/LatencyHistogram.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

namespace mp::bench {

// The highest set bit selects the power and the next five bits the sub-bucket. For 100: power 6,
// 36 left below the leading bit, 36 >> 1 = 18, so bucket 6 * 32 + 18 = 210. Values below 1 count
// as 1, and those from 2^32 up go into the last bucket.
int LatencyHistogram::BucketOf(int64_t micros) {
    const auto value = static_cast<uint64_t>(std::max<int64_t>(micros, 1));
    const int power = std::bit_width(value) - 1;
    if (power >= kPowers) {
        return kSubBuckets * kPowers - 1;
    }
    // The bits below the leading one, scaled to the sub-buckets of this power.
    const uint64_t below = value - (uint64_t{1} << power);
    const auto sub = static_cast<int>(power >= 5 ? below >> (power - 5) : below << (5 - power));
    return power * kSubBuckets + sub;
}

// The exclusive upper edge of a bucket: 210 gives 64 * (1 + 19/32) = 102.
double LatencyHistogram::UpperMicros(int bucket) {
    const int power = bucket / kSubBuckets;
    const int sub = bucket % kSubBuckets;
    return std::ldexp(1.0 + (sub + 1.0) / kSubBuckets, power);
}

void LatencyHistogram::Add(int64_t micros) {
    ++_buckets[static_cast<size_t>(BucketOf(micros))];
    ++_count;
}

void LatencyHistogram::Merge(const LatencyHistogram& other) {
    for (size_t i = 0; i < _buckets.size(); ++i) {
        _buckets[i] += other._buckets[i];
    }
    _count += other._count;
}

double LatencyHistogram::QuantileMs(double share) const {
    if (_count == 0) {
        return 0;
    }
    // Rounds up to a whole rank: half of 3 latencies asks for the second. A share of 0 is raised
    // to rank 1 below, so that empty leading buckets are passed over.
    const auto wanted = static_cast<uint64_t>(std::ceil(share * static_cast<double>(_count)));
    uint64_t seen = 0;
    for (size_t i = 0; i < _buckets.size(); ++i) {
        seen += _buckets[i];
        if (seen >= std::max<uint64_t>(wanted, 1)) {
            return UpperMicros(static_cast<int>(i)) / 1000.0;
        }
    }
    return UpperMicros(static_cast<int>(_buckets.size()) - 1) / 1000.0;
}

std::string LatencyHistogram::Serialize() const {
    std::string out;
    for (size_t i = 0; i < _buckets.size(); ++i) {
        if (_buckets[i] != 0) {
            if (!out.empty()) {
                out += ',';
            }
            out += std::to_string(i) + ':' + std::to_string(_buckets[i]);
        }
    }
    return out.empty() ? "-" : out;
}

// An index outside the table or an unreadable number rejects the whole text. Repeated indexes add
// up, and empty text gives an empty histogram, as "-" does.
std::optional<LatencyHistogram> LatencyHistogram::Parse(std::string_view text) {
    LatencyHistogram histogram;
    if (text == "-") {
        return histogram;
    }
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view pair = text.substr(0, comma);
        const size_t colon = pair.find(':');
        size_t index = 0;
        uint64_t count = 0;
        if (colon == std::string_view::npos ||
            std::from_chars(pair.data(), pair.data() + colon, index).ec != std::errc{} ||
            std::from_chars(pair.data() + colon + 1, pair.data() + pair.size(), count).ec != std::errc{} ||
            index >= histogram._buckets.size()) {
            return std::nullopt;
        }
        histogram._buckets[index] += count;
        histogram._count += count;
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    }
    return histogram;
}

}  // namespace mp::bench
