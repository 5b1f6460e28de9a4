/*
 * Checks a bot's chat lines and emoji from the screen of a second player, so that an expression
 * counts only after it has crossed the room. The habit acts on the bot's client, the harness
 * carries the result over, and the test reads the chat box and the avatars on ann's client. Rounds
 * repeat until both kinds have been seen, or 20 have passed.
 */
#include "ExpressionHabit.h"

#include <gtest/gtest.h>

#include "engine/ui/TextMarkup.h"
#include "game/core/PlayerData.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "game/social/Chat.h"
#include "game/social/ChatBox.h"
#include "game/social/LocalCanvas.h"
#include "harness/GameHarness.h"

namespace bots {
namespace {

using game::testing::GameHarness;
using game::testing::HarnessClient;

// Counts the emoji marks on the canvas above the avatar of the given actor, as the given client
// shows them. Avatars without a view or a canvas are passed over.
int EmojiOver(HarnessClient& on, int owner) {
    int count = 0;
    for (game::PlayerManager* p : on.App().FindObjectsOfType<game::PlayerManager>()) {
        if (p->View() && p->View()->OwnerActor() == owner && p->WorldCanvas()) {
            for (engine::Transform* child : p->WorldCanvas()->CanvasTransform()->Children()) {
                count += child->Owner().Name() == "Emoji mark" ? 1 : 0;
            }
        }
    }
    return count;
}

TEST(ExpressionHabit, ABotSaysLinesAndShowsEmojiThroughTheRoomsButtons) {
    GameHarness h;
    auto& bot = h.AddClient("bot");
    auto& ann = h.AddClient("ann");
    game::PlayerData::Of(bot.App()).SetPlayerName("Bot");
    ASSERT_TRUE(h.ConnectAll());
    ASSERT_TRUE(h.EnterLocation(bot, 1));
    ASSERT_TRUE(h.EnterLocation(ann, 1));
    h.Step(30);
    const int botActor = game::NetworkManager::Instance(bot.App())->LocalActorNumber();

    ExpressionHabit habit;
    int lines = 0;
    int emoji = 0;
    for (int i = 0; i < 20 && (lines == 0 || emoji == 0); ++i) {
        // The habit gets MaxPause seconds in one call, while the game itself moves on by only 20
        // steps.
        habit.Step(bot.App(), ExpressionHabit::MaxPause);
        h.Step(20);
        for (const std::string& line : game::Chat::Instance(ann.App())->FullBox()->ShownTexts()) {
            // A line still in the box is counted again in the next round, so the total proves only
            // that something was said.
            lines += engine::StripMarkup(line).starts_with("Bot: ") ? 1 : 0;
        }
        // Keeps the highest count, so a mark seen in one round is not lost when a later round
        // shows none.
        emoji = std::max(emoji, EmojiOver(ann, botActor));
        h.Step(200);  // past the chat flood limit's window
    }
    EXPECT_GT(lines, 0) << "the other player reads the bot's lines";
    EXPECT_GT(emoji, 0) << "and sees its emoji";
}

}  // namespace
}  // namespace bots
