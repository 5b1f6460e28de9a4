/*
 * Checks the pauses between attempts, first on RetryBackoff alone with a fixed chance, then on two
 * clients whose relay has stopped answering. The full pause doubles from the first to the longest,
 * and the jitter share of it is scaled by the chance: full * (1 - jitter + jitter * chance). A
 * fixed chance makes each expected pause an exact number.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "multiplayer/client/RetryBackoff.h"
#include "tests/multiplayer/RelayHarness.h"

using namespace mp;
using namespace mp::test;

namespace {

client::RetryBackoff::Chance Fixed(double value) {
    return [value] { return value; };
}

}  // namespace

TEST(RetryBackoff, PausesDoubleUpToTheLongestWithTheirShareLeftToChance) {
    struct Case {
        const char* what;
        client::BackoffSettings settings;
        double chance;
        std::vector<int64_t> pauses;
    };
    // Settings are the first pause, the longest pause and the share left to chance. For {2000,
    // 60000, 0.5} at chance 0.5 the factor is 0.75: 2000 gives 1500, and the sixth pause, 64000
    // cut to 60000, gives 45000. With the whole share left to a chance of zero the product is 0,
    // and the expected pause is 1 ms.
    const std::vector<Case> cases{
        {"no jitter: the full pauses",
         {500, 30000, 0.0},
         0.3,
         {500, 1000, 2000, 4000, 8000, 16000, 30000, 30000}},
        {"least chance: half of each", {500, 30000, 0.5}, 0.0, {250, 500, 1000, 2000, 4000, 8000, 15000}},
        {"even chance: three quarters", {2000, 60000, 0.5}, 0.5, {1500, 3000, 6000, 12000, 24000, 45000}},
        {"a chance past one counts as one", {100, 1000, 1.0}, 7.0, {100, 200, 400, 800, 1000}},
        {"a chance under zero counts as zero", {100, 1000, 1.0}, -3.0, {1, 1}},
        {"a first pause longer than the longest", {5000, 1000, 0.0}, 0.0, {1000, 1000}},
    };
    for (const Case& c : cases) {
        client::RetryBackoff backoff(c.settings, Fixed(c.chance));
        std::vector<int64_t> pauses;
        // The length of the expected list sets how many pauses are drawn, and so also the failure
        // count checked below.
        for (size_t i = 0; i < c.pauses.size(); ++i) {
            pauses.push_back(backoff.NextDelayMs());
        }
        EXPECT_EQ(pauses, c.pauses) << c.what;
        EXPECT_EQ(backoff.Failures(), static_cast<int>(c.pauses.size())) << c.what;
    }
}

TEST(RetryBackoff, ASuccessStartsAgainFromTheFirstPauseAndChanceSpreadsClients) {
    client::RetryBackoff backoff({1000, 8000, 0.5}, Fixed(0.0));
    backoff.NextDelayMs();
    backoff.NextDelayMs();
    backoff.Reset();
    // Without the reset the third pause would be half of 4000, or 2000; after it, half of 1000.
    EXPECT_EQ(backoff.NextDelayMs(), 500);

    // Many clients refused at one moment come back over the whole spread, not together.
    std::vector<double> draws{0.0, 0.25, 0.5, 0.75, 0.99};
    std::vector<int64_t> firstPauses;
    for (double draw : draws) {
        // A new object for each draw, so each gives a first pause: 0.25 gives 1000 * (0.5 + 0.125)
        // = 625.
        firstPauses.push_back(client::RetryBackoff({1000, 8000, 0.5}, Fixed(draw)).NextDelayMs());
    }
    EXPECT_EQ(firstPauses, (std::vector<int64_t>{500, 625, 750, 875, 995}));
}

// The client's own reconnection after a drop: timed by its clock, spread by its chance.
TEST(RetryBackoff, AReconnectingClientsPausesGrowAndDifferByChance) {
    server::RelayLimits limits;
    // Long enough that neither client gives up before its third attempt.
    limits.rejoinWindowMs = 60000;
    RelayHarness h(limits);
    // Set before each client is added, since a client gets the settings that stand at that moment.
    h.clientSettings.chance = Fixed(0.0);
    TestClient& early = h.InLocation("early", 1);
    h.clientSettings.chance = Fixed(0.999);
    TestClient& late = h.InLocation("late", 1);

    struct Times : client::IRelayListener {
        explicit Times(const int64_t& clock) : now(clock) {}
        // A reference to the harness clock, so each callback notes the time at which it runs.
        const int64_t& now;
        int64_t lostAt = -1;
        std::vector<int64_t> attempts;
        void OnConnectionLost() override { lostAt = now; }
        void OnReconnectAttempt(int) override { attempts.push_back(now); }
    };
    Times earlyTimes(h.now), lateTimes(h.now);
    early->AddListener(&earlyTimes);
    late->AddListener(&lateTimes);
    h.relayFrozen = true;  // each attempt goes unanswered until the connection time-out
    // At most 3000 frames, or 48000 ms, ending once both clients have made three attempts.
    for (int i = 0; i < 3000 && (earlyTimes.attempts.size() < 3 || lateTimes.attempts.size() < 3); ++i) {
        h.Step();
    }
    ASSERT_GE(earlyTimes.attempts.size(), 3u);
    ASSERT_GE(lateTimes.attempts.size(), 3u);
    // The pause after each failure: first from the loss, then from the time-out of the try before.
    const client::RelayClientSettings defaults;
    auto pauses = [&](const Times& t) {
        return std::vector<int64_t>{t.attempts[0] - t.lostAt,
                                    t.attempts[1] - t.attempts[0] - defaults.connectTimeoutMs,
                                    t.attempts[2] - t.attempts[1] - defaults.connectTimeoutMs};
    };
    // The full pauses are 500, 1000 and 2000: chance 0 leaves half of each, and 0.999 nearly the
    // whole.
    const std::vector<int64_t> expectEarly{250, 500, 1000}, expectLate{500, 1000, 2000};
    const std::vector<int64_t> early3 = pauses(earlyTimes), late3 = pauses(lateTimes);
    for (size_t i = 0; i < 3; ++i) {
        constexpr int64_t kFrames = 2 * 16;  // the harness steps in frames
        EXPECT_NEAR(early3[i], expectEarly[i], kFrames) << "pause " << i;
        EXPECT_NEAR(late3[i], expectLate[i], kFrames) << "pause " << i;
    }
    // Both listeners are destroyed before the harness, so they are taken off the clients first.
    early->RemoveListener(&earlyTimes);
    late->RemoveListener(&lateTimes);
}
