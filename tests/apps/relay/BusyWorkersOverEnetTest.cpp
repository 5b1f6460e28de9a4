// The relay program with two workers past their budget, over real ENet on loopback: a busy worker
// takes no new rooms, they go to the other one at once, and once both are busy a new room is "server
// full", while the players already in rooms keep every event. A configured outbound budget (frames a
// second each relay sends) stands in for a worker's capacity, which on a test machine is out of reach:
// the rooms' fan-out, not the few frames coming in, is what fills it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <thread>

#include "multiplayer/client/EnetClientTransport.h"
#include "multiplayer/client/RelayClient.h"
#include "tests/apps/relay/RelayProcess.h"
#include "tests/multiplayer/RelayHarness.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::test;

namespace {

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Player {
    Player(uint16_t port, const std::string& secret)
        : client(std::make_unique<client::EnetClientTransport>("127.0.0.1", port), SteadyMs) {
        client.AddListener(&recorder);
        client.Connect(secret);
    }
    client::RelayClient client;
    Recorder recorder;
    int sent = 0;
    bool sending = false;
    int64_t sendingSinceMs = 0;
};

// The worker each room was created on, from the relay's log.
std::map<std::string, std::string> WorkerOfRooms(const std::string& log) {
    std::map<std::string, std::string> workers;
    const std::regex created("\\[relay/(worker-[0-9]+)\\] Room (\\S+) created");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), created); it != std::sregex_iterator();
         ++it) {
        workers[(*it)[2]] = (*it)[1];
    }
    return workers;
}

class BusyWorkersOverEnet : public ::testing::Test {
protected:
    static constexpr int kHallPlayers = 9;
    static constexpr int kEventsPerSecond = 30;  // each: 9 x 30 x 8 = 2,160 frames out a second, 0.9 of
                                                 // the budget: past the 0.8 that takes rooms, short of it all

    void SetUp() override { ASSERT_NE(relay.Port(), 0) << relay.Log(); }

    // Services everyone, each sender raising what is due by now, until done() holds or limitMs passed.
    bool Play(const std::function<bool()>& done, int limitMs = 10000) {
        const int64_t deadline = SteadyMs() + limitMs;
        while (SteadyMs() < deadline) {
            const int64_t now = SteadyMs();
            for (auto& p : players) {
                for (; p->sending && p->sent < (now - p->sendingSinceMs) * kEventsPerSecond / 1000;
                     ++p->sent) {
                    p->client.RaiseEvent(60, Value(p->sent));
                }
                p->client.Service();
            }
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    Player& Connected(const std::string& secret) {
        Player& p = *players.emplace_back(std::make_unique<Player>(relay.Port(), secret));
        EXPECT_TRUE(Play([&] { return p.client.IsConnectedAndReady(); })) << relay.Log();
        return p;
    }
    Player& InRoom(const std::string& secret, const std::string& room, bool create) {
        Player& p = Connected(secret);
        create ? p.client.CreateRoom(room, LocationRoom(9)) : p.client.JoinRoom(room);
        EXPECT_TRUE(Play([&] { return p.client.InRoom(); })) << relay.Log();
        return p;
    }
    // A room of players who then send, returned once its worker says it is past its budget.
    std::vector<Player*> BusyHall(const std::string& room, const std::string& worker) {
        std::vector<Player*> hall;
        for (int i = 0; i < kHallPlayers; ++i) {
            hall.push_back(&InRoom(room + "-" + std::to_string(i), room, i == 0));
        }
        EXPECT_EQ(WorkerOfRooms(relay.Log())[room], worker);
        for (Player* p : hall) {
            p->sending = true;
            p->sendingSinceMs = SteadyMs();
        }
        const std::string busy = "[relay/" + worker + "] The service loop is past its budget";
        EXPECT_TRUE(Play([&] { return relay.Log().find(busy) != std::string::npos; })) << relay.Log();
        return hall;
    }

    // Every player comes from 127.0.0.1: the per-address limits are raised out of the way.
    RelayProcess relay{{"--workers", "2", "--outbound-budget", "2400", "--max-connections-per-address",
                        "4095", "--new-connections-per-second", "100000", "--new-connection-burst",
                        "100000"}};
    std::vector<std::unique_ptr<Player>> players;
};

}  // namespace

TEST_F(BusyWorkersOverEnet, NewRoomsGoToTheWorkerWithinItsBudgetThenAreServerFullWhileHallsKeepEveryEvent) {
    const std::vector<Player*> hallA = BusyHall("hall-a", "worker-1");

    // Fewest rooms would put the third of these back on worker-1.
    for (const char* room : {"new-1", "new-2", "new-3"}) {
        InRoom(std::string("creator-of-") + room, room, true);
    }
    const auto workers = WorkerOfRooms(relay.Log());
    for (const char* room : {"new-1", "new-2", "new-3"}) {
        EXPECT_EQ(workers.at(room), "worker-2") << room << " is placed on the worker within its budget";
    }

    const std::vector<Player*> hallB = BusyHall("hall-b", "worker-2");
    Player& late = Connected("late");
    late.client.CreateRoom("late", LocationRoom(9));
    EXPECT_TRUE(Play([&] { return late.recorder.Saw("createFailed:server full"); })) << relay.Log();
    late.recorder.Clear();
    late.client.JoinRoom("new-1");
    EXPECT_TRUE(Play([&] { return late.client.InRoom(); })) << "a room that exists still takes a joiner";

    for (auto& p : players) {
        p->sending = false;
    }
    Play([] { return false; }, 500);  // the last events arrive
    EXPECT_EQ(relay.Log().find("over their fair share"), std::string::npos)
        << "short of their capacity, the workers drop nothing\n"
        << relay.Log();
    for (const std::vector<Player*>& hall : {hallA, hallB}) {
        for (Player* p : hall) {
            int owed = 0;
            for (Player* other : hall) {
                owed += other == p ? 0 : other->sent;
            }
            EXPECT_GE(static_cast<double>(p->recorder.events.size()), 0.99 * owed)
                << p->recorder.events.size() << " of " << owed;
            EXPECT_TRUE(p->recorder.disconnects.empty());
        }
    }
}
