#include "LocationShortcut.h"

#include <gtest/gtest.h>

#include <string>

#include "game/core/PlayerData.h"
#include "support/EnetPlayers.h"

namespace client {
namespace {

constexpr int Location = 1;

// A fresh player who enters the park from the command line, past the menus, and a player with a
// chosen name who joins the same room, over the real relay.
struct FreshAndNamedPlayers {
    testsupport::LoopbackRelay relay{"location-shortcut-test"};
    LocationShortcut freshShortcut{Location};
    testsupport::EnetPlayer fresh{relay, "fresh",
                                  [this](engine::Application& app) { app.AddFrameSystem(freshShortcut); }};
    testsupport::EnetPlayer named{relay, "named", [this](engine::Application& app) {
                                      game::PlayerData::Of(app).SetPlayerName("Chosen Name");
                                      game::PlayerData::Of(app).SetIsPlayerNameSet(true);
                                  }};

    // The name one player's client shows for the other.
    std::string NameSeenBy(testsupport::EnetPlayer& viewer, testsupport::EnetPlayer& of) {
        const auto player = viewer.Net().GetPlayer(of.Actor());
        return player ? player->nickName : std::string();
    }
    bool BothInTheRoom() {
        if (!testsupport::StepUntil(
                fresh, named, [&] { return fresh.Net().InRoom() && named.Net().IsConnectedAndReady(); })) {
            return false;
        }
        named.Net().JoinOrCreateLocation(Location);
        return testsupport::StepUntil(fresh, named, [&] {
            return fresh.Net().InRoom() && named.Net().InRoom() && fresh.Net().RoomPlayers().size() == 2 &&
                   !NameSeenBy(named, fresh).empty() && !NameSeenBy(fresh, named).empty();
        });
    }
};

// Guards against a first start with --location showing the player to the room as "Anonymous".
TEST(LocationShortcut, APlayerWhoNeverChoseANameEntersUnderARandomNicknameAndKeepsIt) {
    FreshAndNamedPlayers p;
    ASSERT_TRUE(p.relay.Running());
    ASSERT_TRUE(p.BothInTheRoom());
    const std::string given = game::PlayerData::Of(p.fresh.App()).PlayerName();
    EXPECT_NE(given, game::PlayerData::DefaultPlayerName);
    EXPECT_FALSE(given.empty());
    EXPECT_TRUE(
        testsupport::StepUntil(p.fresh, p.named, [&] { return p.NameSeenBy(p.named, p.fresh) == given; }))
        << "the room knows the fresh player as " << p.NameSeenBy(p.named, p.fresh);
    EXPECT_FALSE(game::PlayerData::Of(p.fresh.App()).IsPlayerNameSet()) << "the profile panel still asks";
    EXPECT_EQ(p.NameSeenBy(p.fresh, p.named), "Chosen Name") << "a chosen name is left as it is";

    // The next start from the command line keeps the name the room knew.
    p.fresh.game.reset();
    testsupport::EnetPlayer again{p.relay, "fresh"};
    EXPECT_EQ(game::PlayerData::Of(again.App()).PlayerName(), given);
}

}  // namespace
}  // namespace client
