/*
 * Makes the bot express itself at random intervals through the game's chat and picker widgets.
 * Step counts down and then picks Say, ShowEmoji or Dance; the last two press the button for their
 * grid and hand the panel to TapCell. A missing widget or button just ends the turn, and the next
 * one comes after a newly drawn pause.
 */
#include "ExpressionHabit.h"

#include <array>

#include "engine/app/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiQuery.h"
#include "game/social/GridItem.h"
#include "game/social/GridPanelsManager.h"
#include "game/social/GridScrollPanel.h"

namespace bots {

namespace {

constexpr std::array Lines = {"hi all",
                              "anyone up for the flag game?",
                              "nice place",
                              "who wants to be friends?",
                              "see you at the cinema",
                              "lol",
                              "brb",
                              "love this spot"};

bool Press(engine::Application& app, const char* path) {
    auto* button = engine::FindWidget<engine::Button>(app, path);
    return button && button->Click();
}

// Taps a random filled cell of the grid the opening button showed.
void TapCell(engine::Application& app, game::GridScrollPanel* grid) {
    if (!grid || grid->Items().empty()) {
        return;
    }
    const int count = static_cast<int>(grid->Items().size());
    game::GridItem* item = grid->Items()[static_cast<std::size_t>(app.Rng().Range(0, count))];
    // A negative index marks a cell that is not to be tapped. The draw is not repeated, so hitting
    // such a cell means nothing is chosen this turn.
    if (auto* button = item->Object().GetComponent<engine::Button>(); button && item->Index() >= 0) {
        button->Click();
    }
}

}  // namespace

void ExpressionHabit::Step(engine::Application& app, float dt) {
    if ((_untilNext -= dt) > 0) {
        return;
    }
    // Drawn before acting, so a turn that comes to nothing also waits 12 to 40 seconds instead of
    // trying again on the next step.
    _untilNext = app.Rng().Range(MinPause, MaxPause);
    const float pick = app.Rng().Value();
    // One draw is split into half chat, 35 in 100 emoji and 15 in 100 dance: 0.6 shows an emoji,
    // 0.9 dances.
    if (pick < 0.5f) {
        Say(app);
    } else if (pick < 0.85f) {
        ShowEmoji(app);
    } else {
        Dance(app);
    }
}

void ExpressionHabit::Say(engine::Application& app) {
    auto* input = engine::FindWidget<engine::InputField>(app, "Game menu/Game/Chat/Input");
    if (!input) {
        return;
    }
    input->SetText(Lines[static_cast<std::size_t>(app.Rng().Range(0, static_cast<int>(Lines.size())))]);
    Press(app, "Game menu/Game/Chat/SendButton");
}

void ExpressionHabit::ShowEmoji(engine::Application& app) {
    auto* picker = engine::FindWidget<game::GridPanelsManager>(app, "Game menu/Game/Picker");
    // The picker is checked before the press, so the emoji button is left alone when there would
    // be no grid to tap.
    if (picker && Press(app, "Game menu/Game/SocialButtons/EmojiButton")) {
        TapCell(app, picker->EmojiPanel());
    }
}

void ExpressionHabit::Dance(engine::Application& app) {
    auto* picker = engine::FindWidget<game::GridPanelsManager>(app, "Game menu/Game/Picker");
    if (picker && Press(app, "Game menu/Game/SocialButtons/AnimButton")) {
        TapCell(app, picker->AnimPanel());
    }
}

}  // namespace bots
