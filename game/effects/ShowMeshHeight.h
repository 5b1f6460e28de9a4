#pragma once

#include "engine/scene/Component.h"

namespace game {

// An authoring aid: logs the height (vertical size of the bounds, in metres) of the first skinned
// body below its object. Debug builds also log it on the key H.
class ShowMeshHeight : public engine::Component {
public:
    void ShowHeight();

protected:
    void Update(float dt) override;
};

}  // namespace game
