/*
 * Start launches a coroutine that waits out the configured time and then has the application
 * destroy the object.
 */
#include "game/effects/SelfDestroy.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"

namespace game {

void SelfDestroy::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"seconds", _seconds, engine::NonNegative}});
}

void SelfDestroy::Start() {
    StartRoutine(DestroyLater());
}

engine::Routine SelfDestroy::DestroyLater() {
    co_await engine::WaitSeconds{_seconds};
    App().Destroy(Object());
}

}  // namespace game
