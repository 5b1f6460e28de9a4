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

#include "game/core/GameClient.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkObjects.h"
#include "multiplayer/server/RoomShares.h"
#include "tests/apps/relay/RelayProcess.h"
#include "tests/support/EnetPlayers.h"
#include "tests/support/RelayPlayers.h"

using namespace mp;
using namespace mp::protocol;
using namespace mp::test;

namespace {

// The memory this process holds now, in kB.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // stol skips the blanks before the number and ignores the unit after it.
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Taken from the relay's own calculation with default limits, so the tests that start it without
// options compare against its rules and not against copied numbers.
const server::ShareCaps kCaps = server::RoomShares::CapsFor(server::RelayLimits{}, 16);

class RoomSharesOverEnet : public ::testing::Test, protected RelayPeers {
protected:
    RoomSharesOverEnet() { limit = std::chrono::seconds(15); }

    void SetUp() override {
        // Options is virtual and is called here rather than in the constructor, where a derived
        // fixture's override would not be used yet.
        relay = std::make_unique<RelayProcess>(Options());
        ASSERT_NE(relay->Port(), 0) << relay->Log();
        context = [this] { return relay->Log(); };
    }

    RelayPlayer& Connected(const std::string& secret) { return RelayPeers::Connected(relay->Port(), secret); }
    RelayPlayer& InRoom(const std::string& secret, const std::string& room = "arena") {
        RelayPlayer& p = Connected(secret);
        // The first peer of a test creates the room and the later ones join it, so the order of
        // calls decides who is the creator.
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
            // 100 messages per pause of 220 ms make at most about 455 a second. For 1024 messages
            // there are ten pauses, and the last 24 follow without one.
            if (i % 100 == 99) {
                ServiceFor(std::chrono::milliseconds(220));
            }
        }
    }

    virtual std::vector<std::string> Options() const { return {}; }

    std::unique_ptr<RelayProcess> relay;
};

TEST_F(RoomSharesOverEnet, ObjectsOfOneMemberLeaveHonestJoinersTheirAvatars) {
    RelayPlayer& flooder = InRoom("flooder");
    Paced(1024, [&] { flooder.client.Instantiate("Avatar", {}, {0, 0, 0, 1}); });
    // The equality checks both sides of the cap: exactly kCaps.objects of the 1024 were let
    // through, and each of the others was refused with this cause.
    ASSERT_TRUE(
        ServiceUntil([&] { return flooder.Refused(RefusalCause::ObjectShare) == 1024 - kCaps.objects; }));

    std::vector<RelayPlayer*> joiners;
    for (int i = 0; i < 3; ++i) {
        RelayPlayer& joiner = *joiners.emplace_back(&InRoom("joiner-" + std::to_string(i)));
        joiner.client.Instantiate("Avatar", {}, {0, 0, 0, 1});
    }
    // players holds the flooder as well as the joiners, so this also requires that the flooder
    // sees the newcomers and that each joiner sees its own avatar.
    ASSERT_TRUE(ServiceUntil([&] {
        return std::all_of(players.begin(), players.end(), [&](const auto& p) {
            return std::all_of(joiners.begin(), joiners.end(),
                               [&](RelayPlayer* j) { return p->SawAvatarOf(j->client.LocalActorNumber()); });
        });
    })) << "every member sees every joiner's avatar";
    for (auto& p : players) {
        EXPECT_TRUE(p->recorder.disconnects.empty());
        EXPECT_TRUE(p->client.InRoom());
    }
    // The flooder's refusals must not be charged to the others.
    for (RelayPlayer* j : joiners) {
        EXPECT_TRUE(j->recorder.refusals.empty());
    }
}

// Six peers fill their share of the global cache and leave; a later joiner is replayed no more than the
// room's own share of what they left.
TEST_F(RoomSharesOverEnet, AGlobalCacheFilledByLeaversKeepsLaterJoinsCheap) {
    RelayPlayer& host = InRoom("host");
    for (int round = 0; round < 6; ++round) {
        RelayPlayer& filler = InRoom("filler-" + std::to_string(round));
        // 40 events of 4000 characters come to 160,000 per filler, which has to exceed one
        // member's share for the wait below to end. The event code tells the rounds apart: 100 for
        // the first, 105 for the last.
        for (int i = 0; i < 40; ++i) {
            filler.client.RaiseEvent(static_cast<uint8_t>(100 + round), Value(std::string(4000, 'x')),
                                     {ReceiverGroup::Others, {}, EventCaching::AddToGlobalCache});
        }
        ASSERT_TRUE(ServiceUntil([&] { return filler.Refused(RefusalCause::ReplayBytesShare) > 0; }));
        filler.client.LeaveRoom();
        // The filler must be back outside the room before the next one joins, so that its events
        // count as those of a leaver.
        ASSERT_TRUE(ServiceUntil([&] { return filler.client.IsConnectedAndReady(); }));
    }
    RelayPlayer& late = InRoom("late");
    // An uncached marker: once it is the last event that the late joiner has, the replay before it
    // is complete and can be added up.
    host.client.RaiseEvent(200, Value("after the join"), {ReceiverGroup::Others, {}, EventCaching::None});
    ASSERT_TRUE(ServiceUntil([&] {
        return !late.recorder.events.empty() && late.recorder.events.back().code == 200;
    })) << "live traffic follows the whole replay";
    size_t replayed = 0;
    for (const ReceivedEvent& e : late.recorder.events) {
        // Only cached events count, which leaves out the marker; the sum is of text characters,
        // without any protocol overhead.
        replayed += e.fromCache ? e.content.AsString().size() : 0;
    }
    EXPECT_LE(replayed, kCaps.bytes);
    EXPECT_GT(replayed, 0u);
    // The last event is the marker 200, so the one before it is the newest replayed. 105 is 100 +
    // 5, the sixth filler's code, which shows that room was made by giving up older entries.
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
        game::GameClient victim(testsupport::EnetClientOptions(dir, "flooded", relay->Port()));
        victim.Start();
        // The game client is not one of the players, so it needs its own step in each round of
        // waiting; without it, the conditions below would never come true.
        eachRound = [&] { victim.Step(1.0f / 60.0f); };
        game::NetworkManager& net = *game::NetworkManager::Instance(victim.App());
        ASSERT_TRUE(ServiceUntil([&] { return net.IsConnectedAndReady(); }));
        net.JoinOrCreateLocation(3);
        ASSERT_TRUE(ServiceUntil([&] { return net.InRoom(); }));
        game::NetworkObjects& objects = *game::NetworkObjects::Of(victim.App());

        // Connected and an explicit JoinRoom are used because InRoom would make this first player
        // create a room of its own instead of entering the game client's.
        RelayPlayer& flooder = Connected("flooder");
        flooder.client.JoinRoom(net.Client()->CurrentRoom().name);
        ASSERT_TRUE(ServiceUntil([&] { return flooder.client.InRoom(); }));
        // Measured once both are in the room, so that start-up costs stay out of the difference.
        // The relay is a separate process and does not count.
        const long before = ResidentKb();
        Paced(1000, [&] { flooder.client.Instantiate("Avatar", {}, {0, 0, 0, 1}); });
        // At most maxViewsPerOwner of the 1000 may be built for one owner, so at least the rest
        // must have been refused.
        ASSERT_TRUE(ServiceUntil(
            [&] { return objects.RefusedCount() >= 1000 - game::NetworkBuildLimits{}.maxViewsPerOwner; }));
        EXPECT_LE(objects.ViewCount(), game::NetworkBuildLimits{}.maxRemoteViews);
        EXPECT_LT(ResidentKb() - before, 256 * 1024) << "kB the client grew by";
        EXPECT_TRUE(net.InRoom());
        // The callback refers to victim, which ends with this block, so it has to be dropped
        // first. The block also ends the client before its directory is removed.
        eachRound = {};
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
