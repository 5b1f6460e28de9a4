// Two game clients and the relay program over real ENet, with a bad network between each client and
// the relay: 5 % of the datagrams lost either way and 100 ms ± 30 ms of delay.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <numeric>
#include <random>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameClient.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "multiplayer/client/EnetClientTransport.h"
#include "tests/support/LossyUdpForwarder.h"
#include "tests/support/RelayProcess.h"

namespace game {
namespace {

constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int Location = 3;
constexpr std::uint8_t CountedEventCode = 200;  // no game component listens to it

struct LinkedPlayer {
    LinkedPlayer(const std::filesystem::path& dir, const std::string& name, std::uint16_t port) {
        auto device = std::make_shared<engine::SettableDevice>();
        device->uniqueId = "device-" + name;
        ClientOptions options;
        options.dataDir = dir / name;
        options.clock = std::make_shared<engine::ManualClock>(
            engine::DateTime::FromCivil(2026, 6, 1, 12, 0, 0, engine::DateTime::Kind::Utc), 0);
        options.device = device;
        options.makeTransport = [port] {
            return std::make_unique<mp::client::EnetClientTransport>("127.0.0.1", port);
        };
        game = std::make_unique<GameClient>(std::move(options));
        game->Start();
    }
    NetworkManager& Net() { return *NetworkManager::Instance(game->App()); }
    PlayerManager* AvatarOf(int actor) {
        for (PlayerManager* p : game->App().FindObjectsOfType<PlayerManager>()) {
            if (p->View() && p->View()->OwnerActor() == actor) {
                return p;
            }
        }
        return nullptr;
    }
    std::unique_ptr<GameClient> game;
};

// Frames of both players paced to the wall clock, since the link's delays are real time; `each` runs
// after every frame. False when done() does not hold within maxSeconds.
bool Play(
    LinkedPlayer& a, LinkedPlayer& b, const std::function<bool()>& done, float maxSeconds,
    const std::function<void()>& each = [] {}) {
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < static_cast<int>(maxSeconds / FrameSeconds); ++frame) {
        if (done()) {
            return true;
        }
        a.game->Step(FrameSeconds);
        b.game->Step(FrameSeconds);
        each();
        std::this_thread::sleep_until(
            start + std::chrono::microseconds(static_cast<long>((frame + 1) * FrameSeconds * 1e6f)));
    }
    return done();
}

TEST(BadNetworkOverEnet, ReliableEventsArriveOnceAndInOrderAndARemoteAvatarMovesWithoutJumps) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("bad-network-" + std::to_string(std::random_device{}()));
    {
        test_support::RelayProcess relay("relay-bad-network");
        ASSERT_NE(relay.Port(), 0) << relay.Log();
        test_support::LossyUdpForwarder link(relay.Port(), {.lossChance = 0.05,
                                                            .delay = std::chrono::milliseconds(100),
                                                            .jitter = std::chrono::milliseconds(30),
                                                            .seed = 19});
        ASSERT_NE(link.Port(), 0);
        LinkedPlayer a(dir, "a", link.Port());
        LinkedPlayer b(dir, "b", link.Port());
        ASSERT_TRUE(Play(
            a, b, [&] { return a.Net().IsConnectedAndReady() && b.Net().IsConnectedAndReady(); }, 10));
        a.Net().JoinOrCreateLocation(Location);
        ASSERT_TRUE(Play(
            a, b, [&] { return a.Net().InRoom() && a.AvatarOf(a.Net().LocalActorNumber()); }, 10));
        b.Net().JoinOrCreateLocation(Location);
        ASSERT_TRUE(Play(
            a, b, [&] { return b.Net().InRoom() && b.AvatarOf(a.Net().LocalActorNumber()); }, 10))
            << "the joiner should see the first player's avatar";

        std::vector<int> received;
        const auto counted = b.Net().EventReceived.Subscribe([&](const RoomEvent& e) {
            if (e.code == CountedEventCode) {
                received.push_back(e.content.At(0) ? e.content.At(0)->GetInt().value_or(-1) : -1);
            }
        });
        PlayerManager& mine = *a.AvatarOf(a.Net().LocalActorNumber());
        mine.GetComponent<engine::Rigidbody>()->SetKinematic(true);  // moved by the test alone
        const int actor = a.Net().LocalActorNumber();
        // Walk at 1.5 m/s for two seconds, sending a counted event every second frame.
        constexpr float Speed = 1.5f;
        constexpr int WalkFrames = 120;
        const glm::vec3 from = mine.GetTransform().Position();
        const glm::vec3 to = from + glm::vec3(Speed * WalkFrames * FrameSeconds, 0, 0);
        int frame = 0;
        int sent = 0;
        std::vector<glm::vec3> seen;
        ASSERT_TRUE(Play(
            a, b,
            [&] {
                return frame >= WalkFrames && static_cast<int>(received.size()) >= sent &&
                       glm::distance(b.AvatarOf(actor)->GetTransform().Position(), to) < 0.05f;
            },
            6,
            [&] {
                if (frame < WalkFrames) {
                    ++frame;
                    mine.GetTransform().SetPosition(
                        glm::mix(from, to, static_cast<float>(frame) / WalkFrames));
                    if (frame % 2 == 0) {
                        a.Net().RaiseEvent(CountedEventCode, ReceiverGroup::Others,
                                           mp::protocol::ValueArray{mp::protocol::Value(sent++)});
                    }
                }
                seen.push_back(b.AvatarOf(actor)->GetTransform().Position());
            }))
            << received.size() << " of " << sent << " events arrived";

        std::vector<int> expected(sent);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(received, expected) << "every reliable event once, in the order sent";

        // A blend between received states moves a little each frame; a jump is a snap to a late state.
        float largestStep = 0;
        for (std::size_t i = 1; i < seen.size(); ++i) {
            largestStep = std::max(largestStep, glm::distance(seen[i], seen[i - 1]));
        }
        const float nominalStep = Speed * FrameSeconds;
        EXPECT_LT(largestStep, 4 * nominalStep)
            << "the remote avatar jumped " << largestStep << " m in a frame";
        const auto totals = link.Totals();
        EXPECT_GT(totals.dropped, 0u) << "the link should have lost some datagrams";
        std::printf("link: %llu forwarded, %llu dropped; largest remote step %.3f m (nominal %.3f m)\n",
                    static_cast<unsigned long long>(totals.forwarded),
                    static_cast<unsigned long long>(totals.dropped), largestStep, nominalStep);
    }
    std::error_code error;
    std::filesystem::remove_all(dir, error);
}

}  // namespace
}  // namespace game
