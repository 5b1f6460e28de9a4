#include "game/effects/FollowTransformPosition.h"

namespace game {

void FollowTransformPosition::SetFollow(engine::Transform& target) {
    _target = &target;
    LateUpdate(0.0f);  // in place from the first drawn frame
}

void FollowTransformPosition::LateUpdate(float) {
    if (engine::Transform* target = _target.Get()) {
        GetTransform().SetPosition(target->Position());
    }
}

}  // namespace game
