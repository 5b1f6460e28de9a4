/*
 * Keeps the relay busy so that a bot's entry is refused again and again, and measures how its
 * habit spaces the new tries. Each step notes whether a refusal is showing, lets the habit react,
 * then advances the game and the test's own clock. Three refusals give two waits to compare with
 * the habit's settings; after that the relay takes rooms again and the bot must get in.
 */
#include "RefusedLocationHabit.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/net/ConnectionKeeper.h"
#include "game/net/NetworkManager.h"
#include "harness/GameHarness.h"

namespace bots {
namespace {

using game::testing::GameHarness;
using mp::protocol::RoomErrorCode;

// A refused bot tried again every few seconds for ever (a crowd of them kept a full server busy
// refusing them), and nothing in its log said why.
TEST(RefusedLocationHabit, ARefusedBotWaitsLongerAfterEachRefusalAndEntersOnceTheServerTakesRoomsAgain) {
    GameHarness h;
    auto& bot = h.AddClient("bot");
    ASSERT_TRUE(h.ConnectAll());
    auto* net = game::NetworkManager::Instance(bot.App());
    auto* keeper = game::ConnectionKeeper::Instance(bot.App());
    // Set before the first join, so that this try is already refused.
    h.Relay().SetBusy(true, 0);
    net->JoinOrCreateLocation(1);
    RefusedLocationHabit habit;
    constexpr float dt = 0.05f;
    float seconds = 0;
    std::vector<float> refusedAt;
    auto step = [&] {
        // Looked at before the habit steps, because the habit closes the notice. Each refusal is
        // therefore noted once; a notice left open would be noted on every frame and make the
        // waits look like 0.05 seconds.
        if (keeper->LocationRefused() != RoomErrorCode::Ok) {
            refusedAt.push_back(seconds);
        }
        habit.Step(bot.App(), dt, 1);
        h.Step(1, dt);
        seconds += dt;
    };
    // At most 600 frames of 0.05, or 30 seconds, for all three refusals.
    for (int frame = 0; frame < 600 && refusedAt.size() < 3; ++frame) {
        step();
    }
    ASSERT_EQ(refusedAt.size(), 3u);
    const float waits[] = {refusedAt[1] - refusedAt[0], refusedAt[2] - refusedAt[1]};
    constexpr float first = RefusedLocationHabit::Waits.firstDelayMs / 1000.0f;
    constexpr float chance = RefusedLocationHabit::Waits.jitter;
    constexpr float roundTrip = 0.5f;  // of the try that is refused, in frames of the harness
    // Jitter only shortens a wait, and the refused try adds up to half a second. With a first
    // delay of 4 seconds and a jitter of 0.25, the first wait would be 3 to 4.5 seconds and the
    // second 6 to 8.5.
    EXPECT_GE(waits[0], (1 - chance) * first);
    EXPECT_LE(waits[0], first + roundTrip);
    EXPECT_GE(waits[1], (1 - chance) * 2 * first) << "up to twice the first";
    EXPECT_LE(waits[1], 2 * first + roundTrip);
    EXPECT_TRUE(bot.App().GetLog().Contains("Location 1 was refused (server full; 2 in a row)"));
    EXPECT_EQ(keeper->LocationRefused(), RoomErrorCode::Ok) << "the notice is closed";
    EXPECT_EQ(habit.LastRefusal(), RoomErrorCode::ServerFull);

    h.Relay().SetBusy(false, 0);
    for (int frame = 0; frame < 600 && !net->InRoom(); ++frame) {
        step();
    }
    EXPECT_TRUE(net->InRoom());
    EXPECT_TRUE(bot.App().GetLog().Contains("Trying location 1 again."));
    // Steps the habit once more inside the room, before its last refusal is read.
    EXPECT_FALSE(habit.Step(bot.App(), dt, 1)) << "in a room the habit holds nothing back";
    EXPECT_EQ(habit.LastRefusal(), RoomErrorCode::Ok);
}

}  // namespace
}  // namespace bots
