#include "CompanionBots.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "CompanionCrew.h"
#include "LocationShortcut.h"
#include "engine/core/Preferences.h"
#include "game/net/PlayerManager.h"
#include "game/ui/SettingsPanel.h"
#include "support/EnetPlayers.h"

namespace client {
namespace {

constexpr int Location = 1;

// Lets the companions' thread take only the steps a test allows, each a sixtieth of a second long.
class CountedPacer final : public IStepPacer {
public:
    std::optional<float> WaitForStep(std::stop_token stop) override {
        std::unique_lock lock(_mutex);
        _waiting = true;
        _changed.notify_all();
        if (!_changed.wait(lock, stop, [this] { return _allowed > 0; })) {
            return std::nullopt;
        }
        _waiting = false;
        --_allowed;
        return 1.0f / 60.0f;
    }
    // Allows that many steps; true once they are done and the thread waits for the next (false if it
    // never came back, rather than a test that hangs).
    bool Run(int steps) {
        std::unique_lock lock(_mutex);
        _allowed += steps;
        _changed.notify_all();
        return _changed.wait_for(lock, std::chrono::seconds(60),
                                 [this] { return _allowed == 0 && _waiting; });
    }

private:
    std::mutex _mutex;
    std::condition_variable_any _changed;
    int _allowed = 0;
    bool _waiting = false;  // the thread is in WaitForStep
};

// The player in a location over the real relay, with the Bots setting as the settings panel keeps it.
struct PlayerWithCompanions {
    explicit PlayerWithCompanions(std::unique_ptr<IStepPacer> pacer = std::make_unique<SteadyPacer>(60))
        : companions(std::make_unique<CompanionBots>(
              CompanionSettings{"127.0.0.1", relay.Port(), relay.dir / "bots", GAME_CONTENT_DIR, 7},
              std::move(pacer))) {}

    testsupport::LoopbackRelay relay{"companion-bots-test"};
    LocationShortcut shortcut{Location};
    std::unique_ptr<CompanionBots> companions;
    testsupport::EnetPlayer player{relay, "player", [this](engine::Application& app) {
                                       app.AddFrameSystem(shortcut);
                                       app.AddFrameSystem(*companions);
                                   }};

    void SetBots(int count) { player.App().Prefs().SetInt(game::SettingsPanel::BotsKey, count); }
    void Frame() { player.game->Step(1.0f / 60.0f); }
    // Others in the player's room, and the avatars the player's window shows, the own one included.
    std::pair<int, int> Seen() {
        auto& net = player.Net();
        const int others = net.InRoom() ? static_cast<int>(net.RoomPlayers().size()) - 1 : -1;
        return {others, static_cast<int>(player.App().FindObjectsOfType<game::PlayerManager>().size())};
    }
    bool StepUntilSeen(int others, const std::function<void()>& eachFrame = {}) {
        for (int i = 0; i < 3000 && Seen() != std::pair{others, others + 1}; ++i) {
            Frame();
            if (eachFrame) {
                eachFrame();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return Seen() == std::pair{others, others + 1};
    }
};

TEST(CompanionBots, FollowTheSettingUpAndDownInThePlayersRoom) {
    PlayerWithCompanions p;
    ASSERT_TRUE(p.relay.Running());
    p.SetBots(3);
    ASSERT_TRUE(p.StepUntilSeen(3)) << "three bots with the player; seen " << p.Seen().first;

    p.SetBots(1);
    ASSERT_TRUE(p.StepUntilSeen(1)) << "lowering the setting sends bots away; seen " << p.Seen().first;
    EXPECT_EQ(p.companions->Count(), 1u);
    EXPECT_TRUE(p.player.App().GetLog().Contains("companion-3 leaves."));
    EXPECT_TRUE(p.player.App().GetLog().Contains("companion-2 leaves.")) << "the last ones leave first";
    EXPECT_FALSE(p.player.App().GetLog().Contains("companion-1 leaves."));

    p.SetBots(0);
    ASSERT_TRUE(p.StepUntilSeen(0)) << "none left beside the player; seen " << p.Seen().first;
    EXPECT_EQ(p.companions->Count(), 0u);
}

TEST(CompanionBots, StepOnTheirOwnBeatWhileThePlayersFramesGoOn) {
    auto pacer = std::make_unique<CountedPacer>();
    CountedPacer& beat = *pacer;
    PlayerWithCompanions p(std::move(pacer));
    p.SetBots(3);
    for (int i = 0; i < 30; ++i) {
        p.Frame();
    }
    EXPECT_EQ(p.companions->Count(), 0u) << "the player's frames neither wait for the bots nor step them";

    ASSERT_TRUE(beat.Run(1));
    p.Frame();
    EXPECT_EQ(p.companions->Count(), 1u) << "one bot joins a step";
    ASSERT_TRUE(beat.Run(2));
    p.Frame();
    EXPECT_EQ(p.companions->Count(), 3u);

    p.SetBots(1);
    p.Frame();  // hands the setting over
    ASSERT_TRUE(beat.Run(1));
    p.Frame();  // takes the news
    EXPECT_EQ(p.companions->Count(), 1u) << "lowering the setting sends the extra bots away in one step";
    EXPECT_TRUE(p.player.App().GetLog().Contains("companion-3 leaves."));
    EXPECT_TRUE(p.player.App().GetLog().Contains("companion-2 leaves."));
}

// Guards against a quit that waits for the bots' next step, or leaves a bot in the room or half-made.
TEST(CompanionBots, QuittingStopsTheirThreadAtOnceWithBotsInTheRoomAndStillLoggingIn) {
    auto pacer = std::make_unique<CountedPacer>();
    CountedPacer& beat = *pacer;
    PlayerWithCompanions p(std::move(pacer));
    p.SetBots(3);
    bool paced = true;
    ASSERT_TRUE(p.StepUntilSeen(1, [&] { paced = paced && beat.Run(1); }))
        << "the first bot joins the player";
    ASSERT_TRUE(paced);
    ASSERT_EQ(p.companions->Count(), 3u) << "the others are still on their way in";

    p.player.App().RemoveFrameSystem(*p.companions);
    p.companions.reset();  // while their thread waits for a step that never comes
    EXPECT_TRUE(p.StepUntilSeen(0)) << "the bot in the room left with the quit";
}

TEST(CompanionCrew, TellsTheErrorsOfABotThatCannotKeepItsData) {
    testsupport::LoopbackRelay relay{"companion-crew-test"};
    std::filesystem::create_directories(relay.dir);
    std::ofstream(relay.dir / "bots") << "a file where the bots' folders would go";
    CompanionCrew crew({"127.0.0.1", relay.Port(), relay.dir / "bots", GAME_CONTENT_DIR, 7});
    crew.Step({1, Location, ""}, 1.0f / 60.0f);
    ASSERT_EQ(crew.Count(), 1u);
    ASSERT_FALSE(crew.News().empty());
    EXPECT_EQ(crew.News().front().level, engine::LogLevel::Error);
    EXPECT_EQ(crew.News().front().text.rfind("companion-1: Data folder", 0), 0u) << crew.News().front().text;
}

}  // namespace
}  // namespace client
