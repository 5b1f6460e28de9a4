#include <gtest/gtest.h>

#include <string>

#include "WorkerLoads.h"

namespace {

bool Has(const std::string& text, const std::string& line) {
    return text.find("\n" + line + "\n") != std::string::npos;
}

}  // namespace

TEST(WorkerLoads, EachWorkersLoadIsShownAndTheTotalsAddThemUp) {
    relay::WorkerLoads loads({"front", "worker-1", "worker-2"});
    relay::RelaySample front{.peers = 3, .rooms = 0, .players = 0, .stats = {}};
    relay::RelaySample busy{.peers = 32, .rooms = 2, .players = 32, .stats = {}};
    busy.stats.framesOut = 900;
    busy.stats.kicks[static_cast<std::size_t>(mp::protocol::DisconnectCause::ClientTimeout)] = 1;
    loads.Publish(0, front, 0, 0);
    loads.Publish(1, busy, 0, 0);
    loads.Publish(1, busy, 250000, 1000);  // a quarter of a second's work within a second
    const std::string text = loads.Prometheus();
    EXPECT_TRUE(Has(text, "relay_worker_peers{worker=\"front\"} 3")) << text;
    EXPECT_TRUE(Has(text, "relay_worker_rooms{worker=\"worker-1\"} 2"));
    EXPECT_TRUE(Has(text, "relay_worker_players{worker=\"worker-2\"} 0"));
    EXPECT_TRUE(Has(text, "relay_worker_busy_ratio{worker=\"worker-1\"} 0.25"));

    const relay::RelaySample total = loads.Total();
    EXPECT_EQ(total.peers, 35u);
    EXPECT_EQ(total.rooms, 2u);
    EXPECT_EQ(total.stats.framesOut, 900u);
    EXPECT_EQ(total.stats.kicks[static_cast<std::size_t>(mp::protocol::DisconnectCause::ClientTimeout)], 1u);
}
