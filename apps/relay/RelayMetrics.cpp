/*
 * Collects what the service loop publishes after each pass and renders it as Prometheus text. One
 * mutex guards all state, so a rendering shows the sample, the rates and the histogram as they
 * stood after one and the same Publish. Publish does the arithmetic that needs history, such as
 * rates and bucket counts; rendering only formats and sums.
 */
#include "RelayMetrics.h"

#include "LoadMetrics.h"

#include <sstream>

#include "multiplayer/protocol/DisconnectCause.h"

namespace relay {

namespace {

// Writes a family that has exactly one line without labels; families with several lines write
// their header themselves.
void Metric(std::ostringstream& out, const char* name, const char* type, const char* help, double value) {
    out << "# HELP " << name << " " << help << "\n# TYPE " << name << " " << type << "\n"
        << name << " " << value << "\n";
}

}  // namespace

void RelayMetrics::Publish(const RelaySample& sample, int64_t workMicros, int64_t nowMs) {
    const std::lock_guard lock(_mutex);
    _latest = sample;
    _lastPublishMs = nowMs;
    const double seconds = static_cast<double>(workMicros) / 1e6;
    // A pass is counted in the first bucket that holds it: 300 microseconds is 0.0003 s, above
    // 0.00025, so it lands in 0.0005. A pass above 0.1 s lands in none and shows only through
    // _tickCount.
    for (std::size_t i = 0; i < TickBuckets.size(); ++i) {
        if (seconds <= TickBuckets[i]) {
            ++_tickBucketCounts[i];
            break;
        }
    }
    ++_tickCount;
    _tickSeconds += seconds;
    // The first sample only opens the window, so the rates stay 0 until a later one comes at least
    // a second after it.
    if (_windowStartMs < 0) {
        _windowStartMs = nowMs;
        _windowStart = sample.stats;
    } else if (const int64_t elapsed = nowMs - _windowStartMs; elapsed >= 1000) {
        // Scales a difference to one second: 500 frames in 1250 ms give 500 * 0.8 = 400 a second.
        const double per = 1000.0 / static_cast<double>(elapsed);
        const auto& now = sample.stats;
        _rates = {static_cast<double>(now.framesIn - _windowStart.framesIn) * per,
                  static_cast<double>(now.framesOut - _windowStart.framesOut) * per,
                  static_cast<double>(now.bytesIn - _windowStart.bytesIn) * per,
                  static_cast<double>(now.bytesOut - _windowStart.bytesOut) * per};
        // The next window starts from the very sample that closed this one, so no traffic falls
        // between two windows.
        _windowStartMs = nowMs;
        _windowStart = now;
    }
}

// Before the first Publish the time is -1 and the answer is false. With the default of 2000 ms, a
// publish at 10000 still counts at 12000 but not at 12001.
bool RelayMetrics::IsServing(int64_t nowMs, int64_t stalledAfterMs) const {
    const std::lock_guard lock(_mutex);
    return _lastPublishMs >= 0 && nowMs - _lastPublishMs <= stalledAfterMs;
}

std::string RelayMetrics::Prometheus() const {
    const std::lock_guard lock(_mutex);
    const auto& s = _latest.stats;
    std::ostringstream out;
    // The stream's usual six digits would print a counter of 1234567 as 1.23457e+06 and hide small
    // increases.
    out.precision(10);
    Metric(out, "relay_peers", "gauge", "Connected peers.", static_cast<double>(_latest.peers));
    Metric(out, "relay_rooms", "gauge", "Open rooms.", static_cast<double>(_latest.rooms));
    Metric(out, "relay_players", "gauge", "Peers in a room.", static_cast<double>(_latest.players));
    Metric(out, "relay_messages_in_total", "counter", "Frames received from peers.",
           static_cast<double>(s.framesIn));
    Metric(out, "relay_messages_out_total", "counter", "Frames sent, one per recipient.",
           static_cast<double>(s.framesOut));
    Metric(out, "relay_bytes_in_total", "counter", "Frame bytes received.", static_cast<double>(s.bytesIn));
    Metric(out, "relay_bytes_out_total", "counter", "Frame bytes sent, per recipient.",
           static_cast<double>(s.bytesOut));
    Metric(out, "relay_messages_in_per_second", "gauge", "Frames received per second, last window.",
           _rates.framesIn);
    Metric(out, "relay_messages_out_per_second", "gauge", "Frames sent per second, last window.",
           _rates.framesOut);
    Metric(out, "relay_bytes_in_per_second", "gauge", "Bytes received per second, last window.",
           _rates.bytesIn);
    Metric(out, "relay_bytes_out_per_second", "gauge", "Bytes sent per second, last window.",
           _rates.bytesOut);
    Metric(out, "relay_decode_errors_total", "counter", "Frames that were not a well-formed message.",
           static_cast<double>(s.decodeErrors));
    Metric(out, "relay_wrong_sender_dropped_total", "counter",
           "Messages dropped because their sender had no right to them.",
           static_cast<double>(s.wrongSenderDropped));

    out << "# HELP relay_kicks_total Peers the relay disconnected, by cause.\n# TYPE relay_kicks_total "
           "counter\n";
    // The index is the cause's number in the enum; slot 0 is not rendered.
    for (std::size_t cause = 1; cause < s.kicks.size(); ++cause) {
        out << "relay_kicks_total{cause=\""
            << mp::protocol::DisconnectCauseName(static_cast<mp::protocol::DisconnectCause>(cause)) << "\"} "
            << s.kicks[cause] << "\n";
    }

    // The empty label leaves these lines without braces. The pointer into _latest is good because
    // the lock is held throughout.
    const LabelledSample process[] = {{"", &_latest}};
    AppendLoadMetrics(out, "relay_", process);

    out << "# HELP relay_tick_seconds Work of one pass of the service loop, the wait for traffic left out.\n"
           "# TYPE relay_tick_seconds histogram\n";
    // The format wants each bucket to include the smaller ones: stored counts 3, 0, 2 are written
    // as 3, 3, 5.
    uint64_t cumulative = 0;
    for (std::size_t i = 0; i < TickBuckets.size(); ++i) {
        cumulative += _tickBucketCounts[i];
        out << "relay_tick_seconds_bucket{le=\"" << TickBuckets[i] << "\"} " << cumulative << "\n";
    }
    // The +Inf bucket and the count must agree, so both come from _tickCount, which includes the
    // passes too long for the table.
    out << "relay_tick_seconds_bucket{le=\"+Inf\"} " << _tickCount << "\n"
        << "relay_tick_seconds_sum " << _tickSeconds << "\n"
        << "relay_tick_seconds_count " << _tickCount << "\n";
    return out.str();
}

}  // namespace relay
