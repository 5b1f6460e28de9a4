/*
 * Checks how the samples published for each worker become Prometheus text and one total for the
 * process. A sample is published under the position of its worker's name in the constructor's
 * list, so 0 is the front and 1 is worker-1. The text is then searched for whole lines, and the
 * total is compared field by field: counts are added up, while the load level and the loop load
 * take the highest value.
 */
#include <gtest/gtest.h>

#include <string>

#include "WorkerLoads.h"

namespace {

// The newlines on both sides force a whole-line match, so a value of 3 is not found in a line that
// ends in 35.
bool Has(const std::string& text, const std::string& line) {
    return text.find("\n" + line + "\n") != std::string::npos;
}

}  // namespace

TEST(WorkerLoads, EachWorkersLoadIsShownAndTheTotalsAddThemUp) {
    relay::WorkerLoads loads({"front", "worker-1", "worker-2"});
    relay::RelaySample front;
    front.peers = 3;
    relay::RelaySample busy;
    busy.peers = 32;
    busy.rooms = 2;
    busy.players = 32;
    busy.stats.framesOut = 900;
    busy.stats.kicks[static_cast<std::size_t>(mp::protocol::DisconnectCause::ClientTimeout)] = 1;
    loads.Publish(0, front, 0, 0);
    // The first publication gives the busy ratio its starting point. The second is 250,000
    // microseconds of work further on and 1000 ms later, which makes 0.25.
    loads.Publish(1, busy, 0, 0);
    loads.Publish(1, busy, 250000, 1000);  // a quarter of a second's work within a second
    const std::string text = loads.Prometheus();
    EXPECT_TRUE(Has(text, "relay_worker_peers{worker=\"front\"} 3")) << text;
    EXPECT_TRUE(Has(text, "relay_worker_rooms{worker=\"worker-1\"} 2"));
    // Nothing was published for worker-2, yet its line must be there with a zero.
    EXPECT_TRUE(Has(text, "relay_worker_players{worker=\"worker-2\"} 0"));
    EXPECT_TRUE(Has(text, "relay_worker_busy_ratio{worker=\"worker-1\"} 0.25"));

    const relay::RelaySample total = loads.Total();
    // 3 from the front and 32 from worker-1: publishing the same sample twice replaces it and does
    // not add to it.
    EXPECT_EQ(total.peers, 35u);
    EXPECT_EQ(total.rooms, 2u);
    EXPECT_EQ(total.stats.framesOut, 900u);
    EXPECT_EQ(total.stats.kicks[static_cast<std::size_t>(mp::protocol::DisconnectCause::ClientTimeout)], 1u);
}

// Each worker's loop meter and what it shed, beside the others', and the process's figures: the
// busiest worker's level, the sum of what was shed.
TEST(WorkerLoads, EachWorkersLoadLevelAndSheddingAreShownAndTheTotalTakesTheBusiest) {
    relay::WorkerLoads loads({"front", "worker-1", "worker-2"});
    relay::RelaySample calm;
    calm.loopLoad = 0.25;
    calm.shed.connectionsTooFast = 4;
    relay::RelaySample behind;
    behind.level = mp::server::LoadLevel::Behind;
    behind.loopLoad = 1.5;
    behind.shed.statesDropped = 30;
    behind.shed.peersDroppedForQueue = 1;
    loads.Publish(0, calm, 0, 0);
    loads.Publish(1, behind, 0, 0);
    loads.Publish(2, calm, 0, 0);
    const std::string text = loads.Prometheus();
    EXPECT_TRUE(Has(text, "relay_worker_load_level{worker=\"worker-1\"} 2")) << text;
    EXPECT_TRUE(Has(text, "relay_worker_load_level{worker=\"worker-2\"} 0"));
    EXPECT_TRUE(Has(text, "relay_worker_loop_load{worker=\"worker-1\"} 1.5"));
    EXPECT_TRUE(Has(text, "relay_worker_inbound_dropped_total{worker=\"worker-1\",kind=\"state\"} 30"));
    EXPECT_TRUE(Has(text, "relay_worker_peers_dropped_queue_full_total{worker=\"worker-1\"} 1"));
    EXPECT_TRUE(Has(text, "relay_worker_connections_refused_total{worker=\"front\",cause=\"too_fast\"} 4"));
    // The first and the last place of the heading are the same, so it is not repeated for each
    // worker.
    EXPECT_EQ(text.find("# TYPE relay_worker_load_level gauge"),
              text.rfind("# TYPE relay_worker_load_level gauge"))
        << "one family, its workers' lines together";

    const relay::RelaySample total = loads.Total();
    EXPECT_EQ(total.level, mp::server::LoadLevel::Behind);
    // The highest of 0.25, 1.5 and 0.25; a sum would be 2.
    EXPECT_EQ(total.loopLoad, 1.5);
    // 4 from the front and 4 from worker-2, which were given the same sample.
    EXPECT_EQ(total.shed.connectionsTooFast, 8u);
    EXPECT_EQ(total.shed.statesDropped, 30u);
}
