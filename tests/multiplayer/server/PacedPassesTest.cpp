#include <gtest/gtest.h>

#include <chrono>

#include "multiplayer/server/EnetRelayServer.h"

using namespace mp;
using namespace std::chrono_literals;

namespace {

int64_t MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

// The front's loop serves what arrives within its least pass time together; the pause is not work, so
// the load meter does not see a paced loop as busy, and a caller that may not wait is never paused.
// Only lower bounds of time are checked, and work against a bound far above an idle pass.
TEST(EnetRelayServer, APacedLoopPausesBetweenPassesAndCountsNoPauseAsWork) {
    server::EnetRelayServer relay({}, "", {});
    ASSERT_TRUE(relay.Start("127.0.0.1", 0));
    relay.PacePasses(100ms);
    relay.Service(1);

    // Unpaced, an idle pass waits its 40 ms for traffic; paced, it first lets the least pass time run,
    // as far as its own wait allows.
    auto start = std::chrono::steady_clock::now();
    const int64_t workMicros = relay.Service(40);
    EXPECT_GE(MsSince(start), 75) << "the next pass came only after the least pass time";
    EXPECT_LT(workMicros, 50'000) << "the pause is not counted as work";

    start = std::chrono::steady_clock::now();
    relay.Service(0);
    EXPECT_LT(MsSince(start), 100) << "a pass that may not wait is not paused";
    relay.Stop();
}
