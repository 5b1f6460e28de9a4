/*
 * Feeds hand-made samples to the relay's metrics and checks what comes out as Prometheus text and
 * as a serving state. Publish takes the sample, the length of one loop pass in microseconds and
 * the current time in milliseconds, so the tests set time by argument and never wait. Counters in
 * a sample are running totals, and rates come from the difference between two publishes.
 */
#include <gtest/gtest.h>

#include <string>

#include "RelayMetrics.h"

namespace {

// Matches a whole line, so "relay_peers 5" is not found in "relay_peers 50". A line at the very
// start of the text would not match, as no newline precedes it.
bool Has(const std::string& text, const std::string& line) {
    return text.find("\n" + line + "\n") != std::string::npos;
}

}  // namespace

TEST(RelayMetrics, GaugesCountersAndKicksByCauseInThePrometheusTextFormat) {
    relay::RelayMetrics metrics;
    relay::RelaySample sample;
    sample.peers = 5;
    sample.rooms = 2;
    sample.players = 4;
    sample.stats.framesIn = 10;
    sample.stats.decodeErrors = 3;
    sample.stats.kicks[static_cast<std::size_t>(mp::protocol::DisconnectCause::ClientTimeout)] = 2;
    metrics.Publish(sample, 50, 1000);
    const std::string text = metrics.Prometheus();
    EXPECT_TRUE(Has(text, "relay_peers 5")) << text;
    EXPECT_TRUE(Has(text, "relay_rooms 2"));
    EXPECT_TRUE(Has(text, "relay_players 4"));
    EXPECT_TRUE(Has(text, "relay_messages_in_total 10"));
    EXPECT_TRUE(Has(text, "relay_decode_errors_total 3"));
    EXPECT_TRUE(Has(text, "relay_kicks_total{cause=\"client time-out\"} 2"));
    EXPECT_TRUE(Has(text, "# TYPE relay_kicks_total counter"));
}

TEST(RelayMetrics, RatesAreTakenOverAWindowOfAtLeastASecond) {
    relay::RelayMetrics metrics;
    relay::RelaySample sample;
    metrics.Publish(sample, 0, 0);
    sample.stats.framesOut = 300;
    metrics.Publish(sample, 0, 500);
    EXPECT_TRUE(Has(metrics.Prometheus(), "relay_messages_out_per_second 0"))
        << "half a second is no window yet";
    // The window still starts at time 0: 400 frames over 2 s give 200. Had the publish at 500 ms
    // started a new window, the rate would be 100 frames over 1.5 s, about 67.
    sample.stats.framesOut = 400;
    metrics.Publish(sample, 0, 2000);
    EXPECT_TRUE(Has(metrics.Prometheus(), "relay_messages_out_per_second 200")) << metrics.Prometheus();
}

TEST(RelayMetrics, TickHistogramBucketsAreCumulative) {
    relay::RelayMetrics metrics;
    // Each publish counts one pass, even with the time standing still. 80 us fits the 0.0001 s
    // bound, and both 300 us passes join it under 0.0005 s, which makes 3.
    for (const int64_t micros : {80, 300, 300, 200000}) {
        metrics.Publish({}, micros, 0);
    }
    const std::string text = metrics.Prometheus();
    EXPECT_TRUE(Has(text, "relay_tick_seconds_bucket{le=\"0.0001\"} 1")) << text;
    EXPECT_TRUE(Has(text, "relay_tick_seconds_bucket{le=\"0.0005\"} 3"));
    EXPECT_TRUE(Has(text, "relay_tick_seconds_bucket{le=\"0.1\"} 3"))
        << "the 0.2 s pass lies past every bound";
    EXPECT_TRUE(Has(text, "relay_tick_seconds_bucket{le=\"+Inf\"} 4"));
    EXPECT_TRUE(Has(text, "relay_tick_seconds_count 4"));
}

TEST(RelayMetrics, HealthyOnlyWhileTheServiceLoopPublishes) {
    relay::RelayMetrics metrics;
    EXPECT_FALSE(metrics.IsServing(0)) << "nothing published yet";
    metrics.Publish({}, 0, 1000);
    // 1500 ms after the last publish still counts as serving, 2500 ms does not; the exact limit
    // between them is left open.
    EXPECT_TRUE(metrics.IsServing(2500));
    EXPECT_FALSE(metrics.IsServing(3500));
}

// An operator could see a relay's traffic but not that it was past its budget, nor what it turned away.
TEST(RelayMetrics, TheLoadLevelAndWhatWasShedAreShown) {
    relay::RelayMetrics metrics;
    relay::RelaySample sample;
    sample.level = mp::server::LoadLevel::Shedding;
    sample.loopLoad = 1.25;
    // Each count differs, so two swapped counters would show. Designated initializers must keep
    // the order in which the struct declares its fields.
    sample.shed = {.statesDropped = 40,
                   .othersDropped = 7,
                   .peersDroppedForQueue = 2,
                   .connectionsTooFast = 5,
                   .connectionsRefusedAfterKick = 3};
    metrics.Publish(sample, 0, 1000);
    const std::string text = metrics.Prometheus();
    EXPECT_TRUE(Has(text, "relay_load_level 3")) << text;
    EXPECT_TRUE(Has(text, "relay_loop_load 1.25"));
    EXPECT_TRUE(Has(text, "relay_inbound_dropped_total{kind=\"state\"} 40"));
    EXPECT_TRUE(Has(text, "relay_inbound_dropped_total{kind=\"other\"} 7"));
    EXPECT_TRUE(Has(text, "relay_peers_dropped_queue_full_total 2"));
    EXPECT_TRUE(Has(text, "relay_connections_refused_total{cause=\"too_fast\"} 5"));
    EXPECT_TRUE(Has(text, "relay_connections_refused_total{cause=\"kicked_address\"} 3"));
    EXPECT_TRUE(Has(text, "# TYPE relay_inbound_dropped_total counter"));
}
