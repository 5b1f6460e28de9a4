#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

// Keeps its object at a target's world position (its own rotation untouched), taken after all
// updates so the target has moved for the frame: effects that follow an avatar without turning.
class FollowTransformPosition : public engine::Component {
public:
    void SetFollow(engine::Transform& target);

protected:
    void LateUpdate(float dt) override;

private:
    engine::Ref<engine::Transform> _target;  // nothing to follow while empty or destroyed
};

}  // namespace game
