// Two game clients and the relay program over real ENet, with a bad network between each client and
// the relay: 5 % of the datagrams lost either way and 100 ms ± 30 ms of delay.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <numeric>
#include <random>
#include <thread>

#include "engine/physics/Rigidbody.h"
#include "tests/apps/relay/RelayProcess.h"
#include "tests/support/EnetPlayers.h"
#include "tests/support/LossyUdpForwarder.h"

namespace game {
namespace {

constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int Location = 3;
constexpr std::uint8_t CountedEventCode = 200;  // no game component listens to it

using testsupport::EnetPlayer;

// Frames of both players paced to the wall clock, since the link's delays are real time; `each` runs
// after every frame. False when done() does not hold within maxSeconds.
bool Play(
    EnetPlayer& a, EnetPlayer& b, const std::function<bool()>& done, float maxSeconds,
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
        mp::test::RelayProcess relay;
        ASSERT_NE(relay.Port(), 0) << relay.Log();
        testsupport::LossyUdpForwarder link(relay.Port(), {.lossChance = 0.05,
                                                           .delay = std::chrono::milliseconds(100),
                                                           .jitter = std::chrono::milliseconds(30),
                                                           .seed = 19});
        ASSERT_NE(link.Port(), 0);
        EnetPlayer a(testsupport::EnetClientOptions(dir, "a", link.Port()));
        EnetPlayer b(testsupport::EnetClientOptions(dir, "b", link.Port()));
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
        mine.Object().GetComponent<engine::Rigidbody>()->SetKinematic(true);  // moved by the test alone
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

        // A blend between received states moves about one frame's walk per frame. A lost state with the
        // late side of the jitter leaves a gap of up to about 200 ms, which the blend then makes up at
        // once; a snap to a wrong or stale place would move far more.
        float largestStep = 0;
        float walked = 0;
        for (std::size_t i = 1; i < seen.size(); ++i) {
            const float step = glm::distance(seen[i], seen[i - 1]);
            largestStep = std::max(largestStep, step);
            walked += step;
        }
        const float nominalStep = Speed * FrameSeconds;
        EXPECT_LT(largestStep, Speed * 0.2f) << "the remote avatar jumped " << largestStep << " m in a frame";
        EXPECT_NEAR(walked, glm::distance(from, to), 0.05f) << "the remote avatar went back and forth";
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
