#include "game/effects/SelfDestroy.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"

namespace game {

void SelfDestroy::Configure(const nlohmann::json& p) {
    _seconds = p.value("seconds", _seconds);
    if (!(_seconds >= 0)) {
        throw std::invalid_argument("seconds must not be negative");
    }
}

void SelfDestroy::Start() {
    StartRoutine(DestroyLater());
}

engine::Routine SelfDestroy::DestroyLater() {
    co_await engine::WaitSeconds{_seconds};
    App().Destroy(Object());
}

}  // namespace game
