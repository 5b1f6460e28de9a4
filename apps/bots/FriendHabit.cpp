/*
 * Answers the friend request panel after ThinkTime, with _requester remembering whose request the
 * running pause belongs to.
 */
#include "FriendHabit.h"

#include "engine/app/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiQuery.h"
#include "game/social/FriendRequestPanel.h"

namespace bots {

void FriendHabit::Step(engine::Application& app, float dt) {
    auto* panel = engine::FindWidget<game::FriendRequestPanel>(app, "Game menu/FriendRequest");
    if (!panel || !panel->Object().ActiveSelf()) {
        _requester = -1;
        return;
    }
    // A change of requester restarts the pause, so a new request does not inherit the time spent
    // on the one before.
    if (panel->ActiveRequesterNumber() != _requester) {
        _requester = panel->ActiveRequesterNumber();
        _untilAnswer = ThinkTime;
    }
    if ((_untilAnswer -= dt) > 0) {
        return;
    }
    const bool accept = app.Rng().Value() < AcceptChance;
    if (auto* button = engine::FindWidget<engine::Button>(
            app, accept ? "Game menu/FriendRequest/AcceptButton" : "Game menu/FriendRequest/RejectButton")) {
        button->Click();
    }
    // Forgetting the requester means that a panel still showing the same request gets a full new
    // pause before the next press.
    _requester = -1;
}

}  // namespace bots
