// Room caps as shares against the relay program over real ENet on loopback: what one member floods is
// refused to it alone, leavers' global events keep later joins cheap, and a game client builds no more
// than its limits of what a room announces.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "game/core/GameClient.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkObjects.h"
#include "multiplayer/client/EnetClientTransport.h"
#include "multiplayer/client/RelayClient.h"
#include "multiplayer/server/RoomShares.h"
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

// The memory this process holds now, in kB.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

const server::ShareCaps kCaps = server::RoomShares::CapsFor(server::RelayLimits{}, 16);

struct Player {
    Player(uint16_t port, const std::string& secret)
        : client(std::make_unique<client::EnetClientTransport>("127.0.0.1", port), SteadyMs) {
        client.AddListener(&recorder);
        client.Connect(secret);
    }
    size_t Refused(RefusalCause cause) const {
        return static_cast<size_t>(std::count_if(recorder.refusals.begin(), recorder.refusals.end(),
                                                 [&](const auto& r) { return r.second == cause; }));
    }
    bool SawAvatarOf(int32_t actor) const {
        return std::any_of(recorder.created.begin(), recorder.created.end(),
                           [&](const ObjectCreated& o) { return o.creatorActor == actor; });
    }
    client::RelayClient client;
    Recorder recorder;
};

class RoomSharesOverEnet : public ::testing::Test {
protected:
    void SetUp() override {
        relay = std::make_unique<RelayProcess>(Options());
        ASSERT_NE(relay->Port(), 0) << relay->Log();
    }

    // Services everyone (and step, if set) until done() holds; real packets need real time, at most 15 s.
    bool ServiceUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            for (auto& p : players) {
                p->client.Service();
            }
            if (step) {
                step();
            }
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void ServiceFor(std::chrono::milliseconds span) {
        const auto until = std::chrono::steady_clock::now() + span;
        ServiceUntil([&] { return std::chrono::steady_clock::now() >= until; });
    }
    Player& Connected(const std::string& secret) {
        Player& p = *players.emplace_back(std::make_unique<Player>(relay->Port(), secret));
        EXPECT_TRUE(ServiceUntil([&] { return p.client.IsConnectedAndReady(); })) << relay->Log();
        return p;
    }
    Player& InRoom(const std::string& secret, const std::string& room = "arena") {
        Player& p = Connected(secret);
        if (players.size() == 1) {
            p.client.CreateRoom(room, LocationRoom(1));
        } else {
            p.client.JoinRoom(room);
        }
        EXPECT_TRUE(ServiceUntil([&] { return p.client.InRoom(); }));
        return p;
    }
    // Under the relay's rate limit of 600 messages a second.
    void Paced(int count, const std::function<void()>& send) {
        for (int i = 0; i < count; ++i) {
            send();
            if (i % 100 == 99) {
                ServiceFor(std::chrono::milliseconds(220));
            }
        }
    }

    virtual std::vector<std::string> Options() const { return {}; }

    std::unique_ptr<RelayProcess> relay;
    std::vector<std::unique_ptr<Player>> players;
    std::function<void()> step;
};

TEST_F(RoomSharesOverEnet, ObjectsOfOneMemberLeaveHonestJoinersTheirAvatars) {
    Player& flooder = InRoom("flooder");
    Paced(1024, [&] { flooder.client.Instantiate("Avatar", {}, {0, 0, 0, 1}); });
    ASSERT_TRUE(
        ServiceUntil([&] { return flooder.Refused(RefusalCause::ObjectShare) == 1024 - kCaps.objects; }));

    std::vector<Player*> joiners;
    for (int i = 0; i < 3; ++i) {
        Player& joiner = *joiners.emplace_back(&InRoom("joiner-" + std::to_string(i)));
        joiner.client.Instantiate("Avatar", {}, {0, 0, 0, 1});
    }
    ASSERT_TRUE(ServiceUntil([&] {
        return std::all_of(players.begin(), players.end(), [&](const auto& p) {
            return std::all_of(joiners.begin(), joiners.end(),
                               [&](Player* j) { return p->SawAvatarOf(j->client.LocalActorNumber()); });
        });
    })) << "every member sees every joiner's avatar";
    for (auto& p : players) {
        EXPECT_TRUE(p->recorder.disconnects.empty());
        EXPECT_TRUE(p->client.InRoom());
    }
    for (Player* j : joiners) {
        EXPECT_TRUE(j->recorder.refusals.empty());
    }
}

// Six peers fill their share of the global cache and leave; a later joiner is replayed no more than the
// room's own share of what they left.
TEST_F(RoomSharesOverEnet, AGlobalCacheFilledByLeaversKeepsLaterJoinsCheap) {
    Player& host = InRoom("host");
    for (int round = 0; round < 6; ++round) {
        Player& filler = InRoom("filler-" + std::to_string(round));
        for (int i = 0; i < 40; ++i) {
            filler.client.RaiseEvent(static_cast<uint8_t>(100 + round), Value(std::string(4000, 'x')),
                                     {ReceiverGroup::Others, {}, EventCaching::AddToGlobalCache});
        }
        ASSERT_TRUE(ServiceUntil([&] { return filler.Refused(RefusalCause::ReplayBytesShare) > 0; }));
        filler.client.LeaveRoom();
        ASSERT_TRUE(ServiceUntil([&] { return filler.client.IsConnectedAndReady(); }));
    }
    Player& late = InRoom("late");
    host.client.RaiseEvent(200, Value("after the join"), {ReceiverGroup::Others, {}, EventCaching::None});
    ASSERT_TRUE(ServiceUntil([&] {
        return !late.recorder.events.empty() && late.recorder.events.back().code == 200;
    })) << "live traffic follows the whole replay";
    size_t replayed = 0;
    for (const ReceivedEvent& e : late.recorder.events) {
        replayed += e.fromCache ? e.content.AsString().size() : 0;
    }
    EXPECT_LE(replayed, kCaps.bytes);
    EXPECT_GT(replayed, 0u);
    EXPECT_EQ(late.recorder.events.end()[-2].code, 105) << "the newest entries stay";
}

class FloodedGameClientOverEnet : public RoomSharesOverEnet {
protected:
    // The relay lets one member announce a thousand objects, as a faulty or hostile relay would.
    std::vector<std::string> Options() const override { return {"--max-objects-per-room", "40000"}; }
};

TEST_F(FloodedGameClientOverEnet, AThousandAvatarsBuildNoMoreThanTheClientsLimits) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("flooded-" + std::to_string(std::random_device{}()));
    {
        auto device = std::make_shared<engine::SettableDevice>();
        device->uniqueId = "device-flooded";
        game::ClientOptions options;
        options.dataDir = dir;
        options.clock = std::make_shared<engine::ManualClock>(
            engine::DateTime::FromCivil(2026, 6, 1, 12, 0, 0, engine::DateTime::Kind::Utc), 0);
        options.device = device;
        const uint16_t port = relay->Port();
        options.makeTransport = [port] {
            return std::make_unique<client::EnetClientTransport>("127.0.0.1", port);
        };
        game::GameClient victim(std::move(options));
        victim.Start();
        step = [&] { victim.Step(1.0f / 60.0f); };
        game::NetworkManager& net = *game::NetworkManager::Instance(victim.App());
        ASSERT_TRUE(ServiceUntil([&] { return net.IsConnectedAndReady(); }));
        net.JoinOrCreateLocation(3);
        ASSERT_TRUE(ServiceUntil([&] { return net.InRoom(); }));
        game::NetworkObjects& objects = *game::NetworkObjects::Of(victim.App());

        Player& flooder = Connected("flooder");
        flooder.client.JoinRoom(net.Client()->CurrentRoom().name);
        ASSERT_TRUE(ServiceUntil([&] { return flooder.client.InRoom(); }));
        const long before = ResidentKb();
        Paced(1000, [&] { flooder.client.Instantiate("Avatar", {}, {0, 0, 0, 1}); });
        ASSERT_TRUE(ServiceUntil(
            [&] { return objects.RefusedCount() >= 1000 - game::NetworkBuildLimits{}.maxViewsPerOwner; }));
        EXPECT_LE(objects.ViewCount(), game::NetworkBuildLimits{}.maxRemoteViews);
        EXPECT_LT(ResidentKb() - before, 256 * 1024) << "kB the client grew by";
        EXPECT_TRUE(net.InRoom());
        step = {};
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
