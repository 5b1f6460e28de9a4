/*
 * Checks the Prometheus text that DirectoryMetrics builds from a room directory. One test fills an
 * in-process directory through heartbeats and room claims and expects a line for each host; the
 * other passes a directory whose last call did not get through and expects only that fact to be
 * told. Both search the finished text, so they depend on the exact metric names and label order.
 */
#include <gtest/gtest.h>

#include <string>

#include "DirectoryMetrics.h"
#include "multiplayer/server/InProcessRoomDirectory.h"

namespace {

// The newline is part of the search, so the value must end there: a line ending in "rooms 1" is
// not found in "rooms 10".
bool Has(const std::string& text, const std::string& line) {
    return text.find(line + "\n") != std::string::npos;
}

// A directory that could not be reached: every answer is the empty one.
class UnreachedDirectory : public mp::server::InProcessRoomDirectory {
public:
    std::map<std::string, size_t> RoomsPerHost() override { return {}; }
    bool LastCallReached() const override { return false; }
};

}  // namespace

// With nodes sharing a directory, an operator saw each node's own relays only, never the service.
TEST(DirectoryMetrics, TheLiveHostsOfEveryNodeAndTheirRoomsAreShown) {
    mp::server::InProcessRoomDirectory directory;
    directory.Heartbeat({"n1-front", "10.0.0.1:5055", 0, false}, 60000);
    directory.Heartbeat({"n1-worker-1", "10.0.0.1:5056", 0, true}, 60000);
    directory.Heartbeat({"n2", "10.0.0.2:5055", 0, true}, 60000);
    // The second field repeats a name from the heartbeats, which gives the counts expected below:
    // two rooms for n1-worker-1, one for n2, and a line with 0 for n1-front, which claims none.
    ASSERT_TRUE(directory.ClaimRoom({"a", "n1-worker-1", {}, true, true, 16, 1, 0}));
    ASSERT_TRUE(directory.ClaimRoom({"b", "n1-worker-1", {}, true, true, 16, 1, 0}));
    ASSERT_TRUE(directory.ClaimRoom({"c", "n2", {}, true, true, 16, 1, 0}));
    const std::string text = relay::DirectoryMetrics(directory).Prometheus();
    EXPECT_TRUE(Has(text, "relay_directory_reachable 1")) << text;
    EXPECT_TRUE(Has(text, "relay_directory_live_hosts 3"));
    EXPECT_TRUE(Has(text, "relay_directory_rooms{node=\"n1\",host=\"n1-front\"} 0"));
    EXPECT_TRUE(Has(text, "relay_directory_rooms{node=\"n1\",host=\"n1-worker-1\"} 2"));
    EXPECT_TRUE(Has(text, "relay_directory_rooms{node=\"n2\",host=\"n2\"} 1"));
}

TEST(DirectoryMetrics, AnUnreachableDirectoryIsToldAndNoEmptyServiceShown) {
    UnreachedDirectory directory;
    const std::string text = relay::DirectoryMetrics(directory).Prometheus();
    EXPECT_TRUE(Has(text, "relay_directory_reachable 0")) << text;
    // Searched without a value, so even a count of 0 fails: it would read as a service with no
    // hosts.
    EXPECT_EQ(text.find("relay_directory_live_hosts"), std::string::npos);
}
