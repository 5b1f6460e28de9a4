/*
 * Takes the bot through a cinema visit as a small state machine. With no goal set, Step asks
 * NextGoal for one and moves the avatar there with StepTo; on later steps ActAtGoal tries the
 * button of that place until it works or the time runs out, and then the goal is cleared and
 * chosen anew. _wait spaces out the moves and also measures how long the bot stays seated. The
 * state belongs to one scene and starts afresh when the active scene changes.
 */
#include "CinemaHabit.h"

#include "engine/app/Application.h"
#include "engine/input/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiQuery.h"
#include "game/activities/CinemaChair.h"
#include "game/activities/CinemaChairsManager.h"
#include "game/activities/CinemaExit.h"
#include "game/activities/CinemaForceField.h"
#include "game/activities/CinemaShop.h"
#include "game/core/Linker.h"
#include "game/core/PlayerData.h"
#include "game/economy/StatusController.h"
#include "game/net/PlayerManager.h"

namespace bots {

namespace {
constexpr float GiveUpAfter = 2.0f;  // seconds at a place whose panel does not open

bool Click(engine::Application& app, const char* path) {
    auto* button = engine::FindWidget<engine::Button>(app, path);
    return button && button->Click();
}

game::PlayerManager* Avatar(engine::Application& app) {
    const game::Linker* linker = game::Linker::Instance(app);
    return linker ? linker->Player<game::PlayerManager>() : nullptr;
}

// Starts at a random chair and goes round the list once, which spreads the bots over the seats:
// with 5 chairs and a start of 3 it looks at 3, 4, 0, 1, 2. Returns null when there are no chairs
// or none is free.
game::CinemaChair* FreeChair(engine::Application& app) {
    const game::CinemaChairsManager* chairs = game::CinemaChairsManager::Instance(app);
    if (!chairs || chairs->Chairs().empty()) {
        return nullptr;
    }
    const auto& all = chairs->Chairs();
    const int start = app.Rng().Range(0, static_cast<int>(all.size()));
    for (std::size_t i = 0; i < all.size(); ++i) {
        game::CinemaChair* chair = all[(static_cast<std::size_t>(start) + i) % all.size()].Get();
        if (chair && !chair->IsOccupied()) {
            return chair;
        }
    }
    return nullptr;
}
}  // namespace

// Reads the stage of the visit from the world rather than from a stored plan. The ticket is tested
// before the booth, so a bot that holds one does not go to buy another. A missing field counts as
// off, and whatever fits no other case, such as too little money or having sat already, leads to
// the exit.
CinemaHabit::Goal CinemaHabit::NextGoal(engine::Application& app) const {
    const auto* field = app.FindObjectOfType<game::CinemaForceField>();
    const auto* booth = app.FindObjectOfType<game::CinemaShop>();
    const bool fieldOn = field && !field->IsForceFieldOff();
    if (fieldOn && game::StatusController::HasCinemaTicket(app)) {
        return Goal::Field;
    }
    if (fieldOn && booth && booth->Marked() && game::PlayerData::Of(app).Money() >= booth->Price()) {
        return Goal::Booth;
    }
    if (!fieldOn && !_sat) {
        return Goal::Chair;
    }
    return Goal::Exit;
}

// Puts the avatar at the point directly instead of walking it. The axes are zeroed because the
// values from the last wander would otherwise stay set and carry it away from the place.
void CinemaHabit::StepTo(engine::Application& app, glm::vec3 point) {
    if (game::PlayerManager* avatar = Avatar(app)) {
        avatar->GetTransform().SetPosition(point + glm::vec3(0, 0.1f, 0));
    }
    auto& input = engine::InputState::Of(app);
    input.SetAxis("Horizontal", 0.0f);
    input.SetAxis("Vertical", 0.0f);
    _tries = 0.0f;
}

bool CinemaHabit::Step(engine::Application& app, float dt) {
    if (app.ActiveSceneIndex() != _scene) {
        *this = CinemaHabit();
        // Must follow the reset, which puts _scene back to -1; otherwise the next step would reset
        // again and the opening wait would not run out.
        _scene = app.ActiveSceneIndex();
    }
    if (!app.FindObjectOfType<game::CinemaExit>() || !Avatar(app)) {
        return false;  // not in the cinema
    }
    // A pause between goals returns false, so the bot may wander meanwhile; while seated it
    // returns true, which keeps wandering input away from it.
    if ((_wait -= dt) > 0.0f) {
        return _goal == Goal::Seated;
    }
    if (_goal == Goal::None) {
        _goal = NextGoal(app);
        engine::Component* place = nullptr;
        if (_goal == Goal::Field) {
            place = app.FindObjectOfType<game::CinemaForceField>();
        } else if (_goal == Goal::Booth) {
            place = app.FindObjectOfType<game::CinemaShop>();
        } else if (_goal == Goal::Chair) {
            place = FreeChair(app);
        } else {
            place = app.FindObjectOfType<game::CinemaExit>();
        }
        // With no free chair, for instance, the bot heads for the exit, which the check at the top
        // of Step has already found.
        if (!place) {
            _goal = Goal::Exit;
            place = app.FindObjectOfType<game::CinemaExit>();
        }
        // The field is met from the foyer side, clear of its wall.
        const glm::vec3 offset = _goal == Goal::Field ? glm::vec3(0, 0, -1.0f) : glm::vec3(0.0f);
        StepTo(app, place->GetTransform().Position() + offset);
        return true;
    }
    return ActAtGoal(app, dt);
}

bool CinemaHabit::ActAtGoal(engine::Application& app, float dt) {
    bool done = false;
    switch (_goal) {
        case Goal::Booth:
            done = Click(app, "Game menu/CinemaShop/BuyButton");
            break;
        case Goal::Field:
            done = Click(app, "Game menu/CinemaForceField/AcceptButton");
            break;
        case Goal::Chair:
            // Sitting down returns early, past the shared ending, so that the 10 to 30 seconds in
            // _wait are not replaced by its one second.
            if (Click(app, "Game menu/Game/ActionButton")) {
                _sat = true;
                _goal = Goal::Seated;
                _wait = app.Rng().Range(10.0f, 30.0f);
                return true;
            }
            break;
        case Goal::Seated:
            engine::InputState::Of(app).PressButton("Jump");  // stands up; the next wander lets go of it
            _goal = Goal::None;
            _wait = 2.0f;
            return true;
        case Goal::Exit:
            done = Click(app, "Game menu/CinemaExit/ExitButton");
            break;
        case Goal::None:
            break;
    }
    _tries += dt;
    // Giving up only clears the goal: with steps of 0.5 s the fifth failed try brings _tries to
    // 2.5, and after a second's pause NextGoal may pick the same place again.
    if (done || _tries > GiveUpAfter) {
        _goal = Goal::None;
        _wait = 1.0f;
    }
    return !done;
}

}  // namespace bots
