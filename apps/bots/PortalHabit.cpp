/*
 * Decides once per opening of a portal whether to enter it, using _seen to tell a new opening from
 * one already decided.
 */
#include "PortalHabit.h"

#include "engine/app/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiQuery.h"
#include "game/activities/PortalController.h"

namespace bots {

namespace {
bool IsEnterable(game::PortalState state) {
    return state == game::PortalState::Initial || state == game::PortalState::WaitingDelay ||
           state == game::PortalState::Ready;
}
}  // namespace

PortalHabit::Seen& PortalHabit::SeenOf(game::PortalController& portal) {
    // Entries whose portal is gone are dropped first. This and the emplace below can move the
    // elements, so a returned reference holds only until the next call.
    std::erase_if(_seen, [](const Seen& s) { return !s.portal; });
    for (Seen& s : _seen) {
        if (s.portal.Get() == &portal) {
            return s;
        }
    }
    return _seen.emplace_back(Seen{&portal, false});
}

void PortalHabit::Step(engine::Application& app) {
    for (game::PortalController* portal : app.FindObjectsOfType<game::PortalController>()) {
        Seen& seen = SeenOf(*portal);
        const bool enterable = IsEnterable(portal->State());
        // A portal that is no longer enterable clears the mark, so its next opening gets a fresh
        // draw; an opening the draw turned down stays marked and is not drawn again.
        if (!enterable || seen.open) {
            seen.open = enterable;
            continue;
        }
        seen.open = true;
        if (app.Rng().Value() >= _acceptChance) {
            continue;
        }
        portal->OnEnterPortal();
        if (auto* accept = engine::FindWidget<engine::Button>(app, "Game menu/PortalDialog/AcceptButton")) {
            accept->Click();
        }
    }
}

}  // namespace bots
