/*
 * Steers the bot through the flag game by setting the movement axes toward a target on each step.
 * During a match Step heads for the flag or flees with it; outside one, the marker's state decides
 * whether the bot goes to its spot, steps off the marker or is left free. Movement goes through
 * WalkTo, whose true result makes Bot::Step skip the cinema habit and wandering.
 */
#include "FlagHabit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/app/Application.h"
#include "engine/input/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiQuery.h"
#include "game/activities/Flag.h"
#include "game/activities/FlagGameController.h"
#include "game/activities/FlagGameMarker.h"
#include "game/core/Linker.h"
#include "game/net/NetworkManager.h"
#include "game/net/PlayerManager.h"

namespace bots {

namespace {
constexpr float ArenaHalf = 15.0f;     // metres from the middle a fleeing carrier keeps within
constexpr float IdleChoiceEvery = 30;  // seconds
constexpr float MarkerReach = 1.2f;    // metres from the marker's middle that a spot may be

void Release(engine::Application& app) {
    auto& input = engine::InputState::Of(app);
    input.SetAxis("Horizontal", 0);
    input.SetAxis("Vertical", 0);
}

void Click(engine::Application& app, const char* path) {
    auto* button = engine::FindWidget<engine::Button>(app, path);
    // Step tries its buttons without knowing whether their panel is open, so a button that is not
    // active in the hierarchy is passed over here.
    if (button && button->Object().ActiveInHierarchy()) {
        button->Click();
    }
}
}  // namespace

// The stick is read relative to the camera, as the avatar's movement reads it.
bool FlagHabit::WalkTo(engine::Application& app, const glm::vec3& target, float arriveDistance) {
    game::Linker* linker = game::Linker::Instance(app);
    game::PlayerManager* own = linker ? linker->Player<game::PlayerManager>() : nullptr;
    if (!own) {
        return false;
    }
    glm::vec3 to = target - own->GetTransform().Position();
    to.y = 0;
    // Height is already dropped, so only ground distance counts. Returning here also keeps a zero
    // vector away from normalize below.
    if (glm::dot(to, to) <= arriveDistance * arriveDistance) {
        Release(app);
        return true;
    }
    to = glm::normalize(to);
    glm::vec3 forward{0, 0, 1};
    glm::vec3 right{1, 0, 0};
    if (const engine::Transform* cam = linker->CameraTransform()) {
        forward = cam->Forward();
        right = cam->Right();
    }
    forward.y = 0;
    right.y = 0;
    // A camera looking straight down has almost no forward direction left once flattened, and
    // normalizing that would give garbage, so the world axes stand in.
    forward = glm::dot(forward, forward) > 1e-6f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
    right = glm::dot(right, right) > 1e-6f ? glm::normalize(right) : glm::vec3(1, 0, 0);
    auto& input = engine::InputState::Of(app);
    // A target straight ahead of the camera gives Vertical 1 and Horizontal 0; one 45 degrees to
    // the right gives about 0.71 on both.
    input.SetAxis("Horizontal", glm::dot(to, right));
    input.SetAxis("Vertical", glm::dot(to, forward));
    return true;
}

bool FlagHabit::Step(engine::Application& app, float dt) {
    game::FlagGameMarker* marker = game::FlagGameMarker::Instance(app);
    game::Linker* linker = game::Linker::Instance(app);
    game::PlayerManager* own = linker ? linker->Player<game::PlayerManager>() : nullptr;
    auto* controller = own ? own->Object().GetComponent<game::FlagGameController>() : nullptr;
    if (!marker || !controller) {
        return false;
    }
    Click(app, "Game menu/FlagFinal/Window/NoButton");
    const glm::vec3 here = own->GetTransform().Position();
    const glm::vec3 centre = marker->GetTransform().Position();
    // The spot is drawn once and reused, at any angle and 0.3 to 1.2 metres from the marker's
    // middle.
    if (!_hasSpot) {
        const float angle = app.Rng().Range(0.0f, 6.283f);
        const float radius = app.Rng().Range(0.3f, MarkerReach);
        _spot = centre + glm::vec3(std::cos(angle) * radius, 0, std::sin(angle) * radius);
        _hasSpot = true;
    }

    if (controller->IsInGame()) {
        _gathering = false;
        if (!controller->HasFlag()) {
            game::Flag* flag = game::Flag::Instance(app);
            return flag && WalkTo(app, flag->GetTransform().Position(), 0.2f);
        }
        // Away from the nearest other participant, and back toward the middle near a wall.
        glm::vec3 nearest(std::numeric_limits<float>::max());
        for (game::FlagGameController* other : app.FindObjectsOfType<game::FlagGameController>()) {
            const glm::vec3 at = other->GetTransform().Position();
            if (other != controller && other->IsInGame() &&
                glm::distance(at, here) < glm::distance(nearest, here)) {
                nearest = at;
            }
        }
        glm::vec3 away = here - nearest;
        away.y = 0;
        if (glm::dot(away, away) < 1e-4f || glm::length(away) > 8.0f) {
            away = glm::vec3(-here.x, 0, -here.z) * 0.2f;  // nobody close: drift to the middle
        }
        // The tiny nudge along x keeps normalize from getting a zero vector when the bot stands
        // exactly in the middle. The goal lies 3 metres on and is then clamped: fleeing along x
        // from 14 gives 17, cut to 15.
        glm::vec3 goal = here + glm::normalize(away + glm::vec3(1e-3f, 0, 0)) * 3.0f;
        goal.x = std::clamp(goal.x, -ArenaHalf, ArenaHalf);
        goal.z = std::clamp(goal.z, -ArenaHalf, ArenaHalf);
        return WalkTo(app, goal, 0.3f);
    }

    // The 2 metres leave room for the farthest spot plus its arrival distance, 1.2 + 0.3 = 1.5, so
    // a bot that has reached its spot counts as on the marker.
    const bool onMarker = glm::distance(glm::vec2(here.x, here.z), glm::vec2(centre.x, centre.z)) < 2.0f;
    switch (marker->State()) {
        case game::GameState::Started:
            Click(app, "Game menu/Game/JoinFlagButton");
            return WalkTo(app, _spot, 0.3f);
        case game::GameState::WaitingForStart:
            return WalkTo(app, _spot, 0.3f);
        case game::GameState::Initial:
            break;
    }
    // Standing there uncounted after a match: step off and on again.
    const game::NetworkManager* net = game::NetworkManager::Instance(app);
    const auto& counted = marker->PlayersInMarker();
    if (onMarker && net &&
        std::find(counted.begin(), counted.end(), net->LocalActorNumber()) == counted.end()) {
        // The target is 3.5 metres out, beyond the 2 metre test; once past that limit this branch
        // no longer applies and the code below may bring the bot back.
        return WalkTo(app, centre + glm::vec3(3.5f, 0, 0), 0.4f);
    }
    // The timer starts at zero, so the first choice falls on the first step that gets here. The
    // result then holds until the next choice, or until a match clears it.
    if ((_untilIdleChoice -= dt) <= 0) {
        _untilIdleChoice = IdleChoiceEvery;
        _gathering = app.Rng().Value() < _gatherChance;
    }
    if (!marker->PlayersInMarker().empty() || _gathering) {
        return WalkTo(app, _spot, 0.3f);
    }
    return false;
}

}  // namespace bots
