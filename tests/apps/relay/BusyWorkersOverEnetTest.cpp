// The relay program with two workers past their budget, over real ENet on loopback: a busy worker
// takes no new rooms, they go to the other one at once, and once both are busy a new room is "server
// full", while the players already in rooms keep every event. A configured outbound budget (frames a
// second each relay sends) stands in for a worker's capacity, which on a test machine is out of reach:
// the rooms' fan-out, not the few frames coming in, is what fills it.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "tests/apps/relay/RelayProcess.h"
#include "tests/support/RelayPlayers.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::test;

namespace {

class BusyWorkersOverEnet : public ::testing::Test, protected RelayPeers {
protected:
    static constexpr int kHallPlayers = 9;
    static constexpr int kEventsPerSecond = 30;  // each: 9 x 30 x 8 = 2,160 frames out a second, 0.9 of
                                                 // the budget: past the 0.7 that takes rooms, short of it all

    void SetUp() override {
        ASSERT_NE(relay.Port(), 0) << relay.Log();
        context = [this] { return relay.Log(); };
        eachRound = [this] { RaiseWhatIsDue(); };
    }

    // What a sending player has raised so far, at kEventsPerSecond since it began.
    struct Sending {
        bool on = false;
        int64_t sinceMs = 0;
        int sent = 0;
    };
    void RaiseWhatIsDue() {
        const int64_t now = SteadyMs();
        for (auto& [p, s] : sending) {
            for (; s.on && s.sent < (now - s.sinceMs) * kEventsPerSecond / 1000; ++s.sent) {
                p->client.RaiseEvent(60, Value(s.sent));
            }
        }
    }
    RelayPlayer& InRoom(const std::string& secret, const std::string& room, bool create) {
        RelayPlayer& p = Connected(relay.Port(), secret);
        create ? p.client.CreateRoom(room, LocationRoom(9)) : p.client.JoinRoom(room);
        EXPECT_TRUE(ServiceUntil([&] { return p.client.InRoom(); })) << relay.Log();
        return p;
    }
    // A room of players who then send, returned once its worker says it is past its budget.
    std::vector<RelayPlayer*> BusyHall(const std::string& room, const std::string& worker) {
        std::vector<RelayPlayer*> hall;
        for (int i = 0; i < kHallPlayers; ++i) {
            hall.push_back(&InRoom(room + "-" + std::to_string(i), room, i == 0));
        }
        EXPECT_EQ(relay.WorkerOfRooms()[room], worker);
        for (RelayPlayer* p : hall) {
            sending[p] = {true, SteadyMs(), 0};
        }
        const std::string busy = "[relay/" + worker + "] The service loop is past its budget";
        EXPECT_TRUE(ServiceUntil([&] { return relay.Log().find(busy) != std::string::npos; })) << relay.Log();
        return hall;
    }

    // Every player comes from 127.0.0.1: the per-address limits are raised out of the way.
    RelayProcess relay{{"--workers", "2", "--outbound-budget", "2400", "--max-connections-per-address",
                        "4095", "--new-connections-per-second", "100000", "--new-connection-burst",
                        "100000"}};
    std::map<RelayPlayer*, Sending> sending;
};

}  // namespace

TEST_F(BusyWorkersOverEnet, NewRoomsGoToTheWorkerWithinItsBudgetThenAreServerFullWhileHallsKeepEveryEvent) {
    const std::vector<RelayPlayer*> hallA = BusyHall("hall-a", "worker-1");

    // Fewest rooms would put the third of these back on worker-1.
    for (const char* room : {"new-1", "new-2", "new-3"}) {
        InRoom(std::string("creator-of-") + room, room, true);
    }
    const auto workers = relay.WorkerOfRooms();
    for (const char* room : {"new-1", "new-2", "new-3"}) {
        EXPECT_EQ(workers.at(room), "worker-2") << room << " is placed on the worker within its budget";
    }

    const std::vector<RelayPlayer*> hallB = BusyHall("hall-b", "worker-2");
    RelayPlayer& late = Connected(relay.Port(), "late");
    late.client.CreateRoom("late", LocationRoom(9));
    EXPECT_TRUE(ServiceUntil([&] { return late.recorder.Saw("createFailed:server full"); })) << relay.Log();
    late.recorder.Clear();
    late.client.JoinRoom("new-1");
    EXPECT_TRUE(ServiceUntil([&] { return late.client.InRoom(); }))
        << "a room that exists still takes a joiner";

    for (auto& [p, s] : sending) {
        s.on = false;
    }
    ServiceFor(std::chrono::milliseconds(500));  // the last events arrive
    EXPECT_EQ(relay.Log().find("over their fair share"), std::string::npos)
        << "short of their capacity, the workers drop nothing\n"
        << relay.Log();
    for (const std::vector<RelayPlayer*>& hall : {hallA, hallB}) {
        for (RelayPlayer* p : hall) {
            int owed = 0;
            for (RelayPlayer* other : hall) {
                owed += other == p ? 0 : sending[other].sent;
            }
            EXPECT_GE(static_cast<double>(p->recorder.events.size()), 0.99 * owed)
                << p->recorder.events.size() << " of " << owed;
            EXPECT_TRUE(p->recorder.disconnects.empty());
        }
    }
}
