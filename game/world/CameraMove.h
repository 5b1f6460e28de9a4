#pragma once

#include "engine/scene/Component.h"

namespace game {

// A free-flying camera for testing: the look drag turns it (yaw about the up axis, then pitch), and
// the move axes fly it along its own forward and right directions.
// Template properties: "rSpeed" (degrees per unit of "Mouse X"/"Mouse Y", 3), "mSpeed" (metres per
// second at full deflection, 20).
class cameraMove : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    float rSpeed = 3.0f;
    float mSpeed = 20.0f;
    float X = 0;  // yaw, degrees
    float Y = 0;  // pitch, degrees; positive looks up

protected:
    void Update(float dt) override;
};

}  // namespace game
