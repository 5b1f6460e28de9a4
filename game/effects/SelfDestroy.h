#pragma once

#include "engine/scene/GameObject.h"

namespace game {

// Removes its object a while after it starts: shown emoji and other short-lived marks.
// Template property: "seconds" (not negative, 2).
class SelfDestroy : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

protected:
    void Start() override;

private:
    engine::Routine DestroyLater();

    float _seconds = 2.0f;  // game time from Start
};

}  // namespace game
