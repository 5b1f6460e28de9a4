#include "CompanionBots.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LocationShortcut.h"
#include "engine/core/Preferences.h"
#include "game/net/PlayerManager.h"
#include "game/ui/SettingsPanel.h"
#include "support/EnetPlayers.h"

namespace client {
namespace {

constexpr int Location = 1;

// The player in a location over the real relay, with the Bots setting as the settings panel keeps it.
struct PlayerWithCompanions {
    testsupport::LoopbackRelay relay{"companion-bots-test"};
    LocationShortcut shortcut{Location};
    CompanionBots companions{{"127.0.0.1", relay.Port(), relay.dir / "bots", GAME_CONTENT_DIR, 7}};
    testsupport::EnetPlayer player{relay, "player", [this](engine::Application& app) {
                                       app.AddFrameSystem(shortcut);
                                       app.AddFrameSystem(companions);
                                   }};

    void SetBots(int count) { player.App().Prefs().SetInt(game::SettingsPanel::BotsKey, count); }
    // Others in the player's room, and the avatars the player's window shows, the own one included.
    std::pair<int, int> Seen() {
        auto& net = player.Net();
        const int others = net.InRoom() ? static_cast<int>(net.RoomPlayers().size()) - 1 : -1;
        return {others, static_cast<int>(player.App().FindObjectsOfType<game::PlayerManager>().size())};
    }
    bool StepUntilSeen(int others) {
        for (int i = 0; i < 3000 && Seen() != std::pair{others, others + 1}; ++i) {
            player.game->Step(1.0f / 60.0f);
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
    EXPECT_EQ(p.companions.Count(), 1u);
    EXPECT_TRUE(p.player.App().GetLog().Contains("companion-3 leaves."));
    EXPECT_TRUE(p.player.App().GetLog().Contains("companion-2 leaves.")) << "the last ones leave first";
    EXPECT_FALSE(p.player.App().GetLog().Contains("companion-1 leaves."));

    p.SetBots(0);
    ASSERT_TRUE(p.StepUntilSeen(0)) << "none left beside the player; seen " << p.Seen().first;
    EXPECT_EQ(p.companions.Count(), 0u);
}

}  // namespace
}  // namespace client
