/*
 * Puts three friend requests to one bot and checks that its habit waits before answering and then
 * leaves none open. The requests are made through the player card on each sender's client, appear
 * in the bot's request panel, and are answered by stepping the habit. The answers then travel back
 * to the senders, where the card shows whether a request is still pending.
 */
#include "FriendHabit.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/UiQuery.h"
#include "game/core/PlayerData.h"
#include "game/net/NetworkManager.h"
#include "game/social/FriendRequestPanel.h"
#include "game/social/GamePlayerPanel.h"
#include "game/ui/GameManager.h"
#include "harness/GameHarness.h"

namespace bots {
namespace {

using game::testing::GameHarness;

TEST(FriendHabit, ABotAnswersEachRequestAfterAMoment) {
    GameHarness h;
    auto& bot = h.AddClient("bot");
    std::vector<game::testing::HarnessClient*> players;
    ASSERT_TRUE(h.ConnectAll());
    ASSERT_TRUE(h.EnterLocation(bot, 1));
    for (const char* name : {"ann", "bob", "cid"}) {
        auto& c = h.AddClient(name);
        // Connects the client just added; the bot and the earlier players are in their room by
        // then.
        ASSERT_TRUE(h.ConnectAll());
        ASSERT_TRUE(h.EnterLocation(c, 1));
        players.push_back(&c);
    }
    h.Step(20);
    const int botActor = game::NetworkManager::Instance(bot.App())->LocalActorNumber();
    for (auto* c : players) {
        game::GameManager::Instance(c->App())->ShowPlayerPanel(botActor);
        engine::FindWidget<engine::Button>(c->App(), "Game menu/PlayerCard/AddButton")->Click();
    }
    FriendHabit habit;
    auto& panel = *engine::FindWidget<game::FriendRequestPanel>(bot.App(), "Game menu/FriendRequest");
    ASSERT_TRUE(h.StepUntil([&] { return panel.Object().ActiveSelf(); }, 30));
    // Half the thinking time is too short for an answer, so the panel must still be open.
    habit.Step(bot.App(), FriendHabit::ThinkTime / 2);
    EXPECT_TRUE(panel.Object().ActiveSelf()) << "it thinks before it answers";
    // Two full thinking times for each of the three requests. The game is not stepped in between,
    // so the habit has to work through the waiting requests on the bot's own client.
    for (int i = 0; i < 3; ++i) {
        habit.Step(bot.App(), FriendHabit::ThinkTime);
        habit.Step(bot.App(), FriendHabit::ThinkTime);
    }
    EXPECT_FALSE(panel.Object().ActiveSelf()) << "all three are answered";
    // Gives the answers time to reach the senders before their cards are read.
    h.Step(10);
    for (auto* c : players) {
        EXPECT_FALSE(engine::FindWidget<game::GamePlayerPanel>(c->App(), "Game menu/PlayerCard")
                         ->IsRequested(botActor))
            << c->name << " got an answer";
    }
}

}  // namespace
}  // namespace bots
