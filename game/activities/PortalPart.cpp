/*
 * Each frame advances a phase and sets the part to its authored position plus an offset worked out
 * from that phase, so position errors never build up.
 */
#include "game/activities/PortalPart.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {
constexpr float TwoPi = 6.2831853f;
}

void PortalPart::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"range", _range}, {"speed", _speed}});
}

void PortalPart::Awake() {
    _origin = GetTransform().LocalPosition();
    _phase = App().Rng().Range(0.0f, TwoPi);
}

void PortalPart::Update(float dt) {
    // At the default speed of 0.5, one second adds half a turn. The wrap causes no jump because
    // both phase and twice the phase repeat after TwoPi.
    _phase = std::fmod(_phase + _speed * TwoPi * dt, TwoPi);
    const float radius = _range * rangeMultiplier;
    const glm::vec3 drift{std::cos(_phase), std::sin(_phase * 2.0f) * 0.5f, std::sin(_phase)};
    GetTransform().SetLocalPosition(_origin + drift * radius);
}

}  // namespace game
