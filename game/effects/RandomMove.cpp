/*
 * Draws a speed and a direction once in Awake, then moves the object by them until its timer runs
 * out. Awake uses the configured values, so Configure has to come first for them to count.
 */
#include "game/effects/RandomMove.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Property.h"
#include "engine/ui/UiProperties.h"

namespace game {

void RandomMove::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"lifeTime", _lifeTime},
                               {"baseMoveSpeed", _baseMoveSpeed},
                               {"speedRndRange", _speedRndRange, engine::NonNegative},
                               {"baseMoveDirection", _baseMoveDirection, engine::ReadVec2},
                               {"directionRndRange", _directionRndRange, engine::ReadVec2}});
}

void RandomMove::Awake() {
    engine::Random& rng = App().Rng();
    _timer = _lifeTime;
    // With the defaults 2 and 1 the speed falls between 1 and 3.
    _moveSpeed = _baseMoveSpeed + rng.Range(-_speedRndRange, _speedRndRange);
    // The sum is not normalised, so its length scales the speed too: direction (0, 3) at speed 2
    // moves 6 units a second.
    _moveDirection = _baseMoveDirection + glm::vec2(rng.Range(-_directionRndRange.x, _directionRndRange.x),
                                                    rng.Range(-_directionRndRange.y, _directionRndRange.y));
}

void RandomMove::Update(float dt) {
    _timer -= dt;
    if (_timer <= 0) {
        App().Destroy(Object());
        return;
    }
    engine::Transform& transform = GetTransform();
    const glm::vec2 step = _moveDirection * _moveSpeed * dt;
    transform.SetPosition(transform.Position() + glm::vec3(step.x, step.y, 0.0f));
}

}  // namespace game
